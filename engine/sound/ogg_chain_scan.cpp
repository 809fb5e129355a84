#include "engine/sound/ogg_chain_scan.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kPageHeaderBytes = 27;
constexpr uint8_t kBeginOfStream = 0x02;

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

size_t OggReusedSerialOffset(const std::vector<uint8_t>& file, size_t from) {
  std::vector<uint32_t> serials;  // of the current link
  bool inData = false;            // a page other than a stream's first seen in the link
  size_t at = from;
  while (at + kPageHeaderBytes <= file.size()) {
    const uint8_t* p = file.data() + at;
    if (std::memcmp(p, "OggS", 4) != 0) return file.size();
    size_t segments = p[26];
    if (at + kPageHeaderBytes + segments > file.size()) return file.size();
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += p[kPageHeaderBytes + i];
    size_t length = kPageHeaderBytes + segments + body;
    if (length > file.size() - at) return file.size();
    uint32_t serial = Le32(p + 14);
    bool known = std::find(serials.begin(), serials.end(), serial) != serials.end();
    if (p[5] & kBeginOfStream) {
      if (known) return at;
      if (inData) serials.clear();  // a new link of the chain
      serials.push_back(serial);
      inData = false;
    } else {
      if (!known) serials.push_back(serial);
      inData = true;
    }
    at += length;
  }
  return file.size();
}

std::vector<size_t> OggChainSegmentStarts(const std::vector<uint8_t>& file) {
  std::vector<size_t> starts{0};
  // Each stretch holds at least the page that begins it, so the walk moves on.
  for (size_t at = OggReusedSerialOffset(file); at < file.size(); at = OggReusedSerialOffset(file, at)) {
    starts.push_back(at);
  }
  return starts;
}
