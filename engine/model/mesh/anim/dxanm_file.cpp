// Writing and reading the bytes of DXANM motion files.
#include "engine/model/mesh/anim/dxanm_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/limits.h"
#include "engine/util/bounded_bytes.h"

namespace {

// A key count (non-negative, with room for that many keys), then the keys.
template <class Key>
bool ReadKeys(BoundedReader& r, std::int32_t count, std::vector<Key>& out) {
  if (count < 0) r.Fail("negative key count");
  // Room is checked before the resize, so a made-up count cannot claim memory beyond what the
  // remaining bytes could fill.
  if (!r.Holds(static_cast<std::uint64_t>(std::max(count, 0)), sizeof(Key), "keys")) return false;
  out.resize(static_cast<std::size_t>(count));
  if (count > 0) r.GetBytes(out.data(), out.size() * sizeof(Key), "keys");
  return r.Ok();
}

}  // namespace

// The order of the writes is the file format and must match ReadDxanmImage.
std::vector<std::uint8_t> WriteDxanmImage(const DxanmMotion& m) {
  std::vector<std::uint8_t> bytes;
  ByteWriter w(bytes);
  const char tag[8] = {'D', 'X', 'A', 'N', 'M', 0, 0, 0};
  w.PutBytes(tag, 8);
  w.Put(kDxanmVersion);
  w.Put(m.ticksPerSecond);
  w.Put(static_cast<std::int32_t>(m.bones.size()));
  w.Put(m.callbackKeyCount);
  for (const DxanmBone& b : m.bones) {
    // The extra byte is the terminating zero by which the reader finds the end of the name.
    w.PutBytes(b.name.c_str(), b.name.size() + 1);
    w.Put(static_cast<std::int32_t>(b.scale.size()));
    w.Put(static_cast<std::int32_t>(b.rotation.size()));
    w.Put(static_cast<std::int32_t>(b.translation.size()));
    // Keys are written as they lie in memory, so the key structs' layout is part of the format.
    w.PutBytes(b.scale.data(), b.scale.size() * sizeof(d3dx::KeyVector3));
    w.PutBytes(b.rotation.data(), b.rotation.size() * sizeof(d3dx::KeyQuaternion));
    w.PutBytes(b.translation.data(), b.translation.size() * sizeof(d3dx::KeyVector3));
  }
  for (float f : m.displacement) w.Put(f);
  w.Put(m.length);
  if (m.hasSamples) {
    for (const DxanmSample& s : m.samples) {
      w.Put(s.value);
      for (float f : s.positions) w.Put(f);
    }
  }
  return bytes;
}

bool IsDxanmHeader(const void* data, std::size_t size) {
  // 12 bytes cover the tag and the version.
  if (!data || size < 12) return false;
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::int32_t version;
  std::memcpy(&version, p + 8, 4);
  // Six bytes take in the zero after the tag; the last two tag bytes are not compared.
  return std::memcmp(p, kDxanmTag, 6) == 0 && version == kDxanmVersion;
}

DxanmStatus ReadDxanmImage(const void* data, std::size_t size, DxanmMotion& out, int maxBones) {
  if (!data) return DxanmStatus::kNotDxanm;
  BoundedReader r({static_cast<const std::uint8_t*>(data), size});
  char tag[8];
  r.GetBytes(tag, 8, "tag");
  // Data too short for a tag is simply not DXANM; once the tag matches, a missing version counts
  // as corrupt.
  if (!r.Ok() || std::memcmp(tag, kDxanmTag, 6) != 0) return DxanmStatus::kNotDxanm;
  const auto version = r.Get<std::int32_t>("version");
  if (!r.Ok()) return DxanmStatus::kCorrupt;
  if (version != kDxanmVersion) return DxanmStatus::kBadVersion;
  // Up to here out is untouched; a later failure leaves it partly filled.
  out = DxanmMotion();
  out.ticksPerSecond = r.Get<double>("tick rate");
  const auto n = r.Get<std::int32_t>("bone count");
  out.callbackKeyCount = r.Get<std::int32_t>("callback key count");
  // The smallest bone record is 13 bytes: an empty name's zero byte and three 4-byte counts. With
  // 100 bytes left at most 7 bones are accepted, which limits the resize below. The negated
  // comparison also refuses a NaN tick rate.
  if (!r.Ok() || !(out.ticksPerSecond > 0) || !std::isfinite(out.ticksPerSecond) || n < 0 ||
      n > maxBones || out.callbackKeyCount < 0 || static_cast<std::size_t>(n) > r.Remaining() / 13)
    return DxanmStatus::kCorrupt;
  try {
    out.bones.resize(static_cast<std::size_t>(n));
    for (DxanmBone& b : out.bones) {
      b.name = r.GetTerminated(kDxanmMaxNameLength, "bone name");
      const auto s = r.Get<std::int32_t>("scale key count");
      const auto q = r.Get<std::int32_t>("rotation key count");
      const auto t = r.Get<std::int32_t>("translation key count");
      if (!ReadKeys(r, s, b.scale) || !ReadKeys(r, q, b.rotation) || !ReadKeys(r, t, b.translation))
        return DxanmStatus::kCorrupt;
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory is reported as a status and does not reach the caller as an exception.
    return DxanmStatus::kCorrupt;
  }
  // Short reads are not checked one by one; the final Ok() catches them. hasSamples stays false,
  // so writing this motion again produces no sample block.
  for (float& f : out.displacement) f = r.Get<float>("displacement");
  out.length = r.Get<float>("length");
  return r.Ok() ? DxanmStatus::kOk : DxanmStatus::kCorrupt;
}
