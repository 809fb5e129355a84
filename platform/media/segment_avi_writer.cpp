#include "platform/media/segment_avi_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace media {
namespace {

// [SECTION] Layout of the header, every offset from the file's start.
//   0 "RIFF" size "AVI "
//  12 "LIST" size "hdrl"
//  24   "avih" 56 main header
//  88   "LIST" size "strl"
// 100     "strh" 56 stream header
// 164     "strf" 40 bitmap info header
// 212 "LIST" size "movi", then the "00db" chunks
// and after them "idx1" with 16 bytes per frame.
constexpr long kRiffSize = 4;
constexpr long kTotalFrames = 24 + 8 + 16;
constexpr long kStreamLength = 100 + 8 + 32;
constexpr long kMoviSize = 216;
constexpr uint32_t kMoviType = 220;  // where chunk offsets count from
constexpr uint32_t kHeaderBytes = 224;
constexpr uint32_t kHdrlSize = 4 + 64 + 124;  // "hdrl", avih, strl list
constexpr uint32_t kStrlSize = 4 + 64 + 48;   // "strl", strh, strf

constexpr uint32_t kHasIndex = 0x10;
constexpr uint32_t kKeyFrame = 0x10;
// What a RIFF size field can describe, with room for the index.
constexpr uint64_t kMaxFileBytes = 0xFFFF0000u;

constexpr uint32_t Code(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}

class Bytes {
 public:
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(uint8_t(v >> (8 * i)));
  }
  void U16(uint16_t v) {
    m_bytes.push_back(uint8_t(v));
    m_bytes.push_back(uint8_t(v >> 8));
  }
  void Code4(const char (&s)[5]) { U32(Code(s)); }
  void Raw(const uint8_t* p, size_t n) { m_bytes.insert(m_bytes.end(), p, p + n); }
  const std::vector<uint8_t>& Get() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
};

std::vector<uint8_t> Header(int32_t width, int32_t height, uint32_t rate) {
  const uint32_t imageSize = DibStride(width) * uint32_t(height);
  const auto format = DibHeader(width, height);
  Bytes b;
  b.Code4("RIFF");
  b.U32(0);  // patched
  b.Code4("AVI ");
  b.Code4("LIST");
  b.U32(kHdrlSize);
  b.Code4("hdrl");
  b.Code4("avih");
  b.U32(56);
  b.U32(1000000 / rate);       // microseconds per frame
  b.U32(uint32_t(std::min<uint64_t>(uint64_t(imageSize) * rate, 0xFFFFFFFFu)));  // bytes per second
  b.U32(0);                    // padding granularity
  b.U32(kHasIndex);
  b.U32(0);  // total frames, patched
  b.U32(0);  // initial frames
  b.U32(1);  // streams
  b.U32(imageSize);
  b.U32(uint32_t(width));
  b.U32(uint32_t(height));
  for (int i = 0; i < 4; ++i) b.U32(0);
  b.Code4("LIST");
  b.U32(kStrlSize);
  b.Code4("strl");
  b.Code4("strh");
  b.U32(56);
  b.Code4("vids");
  b.Code4("DIB ");
  b.U32(0);   // flags
  b.U16(0);   // priority
  b.U16(0);   // language
  b.U32(0);   // initial frames
  b.U32(1);   // scale
  b.U32(rate);
  b.U32(0);   // start
  b.U32(0);   // length, patched
  b.U32(imageSize);
  b.U32(0xFFFFFFFFu);  // quality: the default
  b.U32(0);            // sample size: one frame per chunk
  b.U16(0);
  b.U16(0);
  b.U16(uint16_t(width));
  b.U16(uint16_t(height));
  b.Code4("strf");
  b.U32(kDibHeaderSize);
  b.Raw(format.data(), format.size());
  b.Code4("LIST");
  b.U32(4);  // patched
  b.Code4("movi");
  return b.Get();
}

}  // namespace

std::unique_ptr<SegmentAviWriter> SegmentAviWriter::Create(const std::filesystem::path& path, int32_t width,
                                                           int32_t height, int32_t framesPerSecond) {
  // The header's rectangle holds 16-bit sides.
  if (width < 1 || height < 1 || width > 0x7FFF || height > 0x7FFF) return nullptr;
  if (uint64_t(DibStride(width)) * uint64_t(height) > kMaxFileBytes / 2) return nullptr;
  std::unique_ptr<SegmentAviWriter> w(new SegmentAviWriter());
  w->m_width = width;
  w->m_height = height;
  w->m_imageSize = DibStride(width) * uint32_t(height);

  w->m_file = std::fopen(path.c_str(), "wb");
  if (!w->m_file) return nullptr;
  w->m_buffer.resize(1 << 20);
  std::setvbuf(w->m_file, w->m_buffer.data(), _IOFBF, w->m_buffer.size());
  const uint32_t rate = framesPerSecond > 0 ? uint32_t(framesPerSecond) : 1;
  const std::vector<uint8_t> header = Header(width, height, rate);
  if (header.size() != kHeaderBytes || !w->Put(header.data(), header.size())) return nullptr;
  return w;
}

SegmentAviWriter::~SegmentAviWriter() {
  if (m_file) std::fclose(m_file);
}

bool SegmentAviWriter::Put(const void* data, size_t size) {
  if (m_failed || !m_file) return false;
  if (std::fwrite(data, 1, size, m_file) != size) {
    m_error = errno ? errno : EIO;
    m_failed = true;
    return false;
  }
  m_written += size;
  return true;
}

bool SegmentAviWriter::Patch(long offset, uint32_t value) {
  uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(value >> (8 * i));
  return std::fseek(m_file, offset, SEEK_SET) == 0 && std::fwrite(bytes, 1, 4, m_file) == 4;
}

bool SegmentAviWriter::WriteFrame(const DibFrame& frame) {
  if (m_failed || !m_file || frame.width != m_width || frame.height != m_height ||
      frame.block.size() != kDibHeaderSize + size_t(m_imageSize))
    return false;
  // The chunk, its index entry and the index's own header must still fit.
  const uint64_t after = m_written + 8 + m_imageSize + 8 + 16 * (m_index.size() + 1);
  if (after > kMaxFileBytes) return false;
  const uint32_t offset = uint32_t(m_written - kMoviType);
  uint8_t chunk[8];
  const uint32_t id = Code("00db");
  std::memcpy(chunk, &id, 4);
  for (int i = 0; i < 4; ++i) chunk[4 + i] = uint8_t(m_imageSize >> (8 * i));
  // The image size is a multiple of 4: no pad byte follows.
  if (!Put(chunk, sizeof chunk) || !Put(frame.Pixels(), m_imageSize)) return false;
  m_index.push_back(offset);
  return true;
}

bool SegmentAviWriter::Close() {
  if (!m_file) return false;
  bool ok = !m_failed;
  const uint64_t moviEnd = m_written;
  if (ok) {
    Bytes index;
    index.Code4("idx1");
    index.U32(uint32_t(16 * m_index.size()));
    for (uint32_t offset : m_index) {
      index.Code4("00db");
      index.U32(kKeyFrame);
      index.U32(offset);
      index.U32(m_imageSize);
    }
    ok = Put(index.Get().data(), index.Get().size());
  }
  const auto frames = uint32_t(m_index.size());
  ok = ok && Patch(kRiffSize, uint32_t(m_written - 8)) && Patch(kTotalFrames, frames) &&
       Patch(kStreamLength, frames) && Patch(kMoviSize, uint32_t(moviEnd - kMoviType));
  if (std::fclose(m_file) != 0 && m_error == 0) m_error = errno ? errno : EIO;
  ok = m_error == 0 && ok;
  m_file = nullptr;
  return ok;
}

}  // namespace media
