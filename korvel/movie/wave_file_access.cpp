#include "korvel/movie/wave_file_access.h"

#include <bit>
#include <cstring>

#include "platform/sound/riff.h"

namespace korvel::movie {
namespace {

constexpr size_t kFormatBlockBytes = 18;

// The extensible form of "fmt ": the 18 bytes with an extra size of at least
// 22, then the valid bits of a sample, the speaker mask and the sub-format's
// GUID, whose first two bytes are the plain format tag it stands for.
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kExtensibleFormatBytes = 40;
constexpr uint16_t kExtensibleExtraBytes = 22;
// The rest of every sub-format GUID that stands for a plain format tag.
constexpr uint8_t kSubFormatGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// The speakers a mask may name (front left to top back right).
constexpr uint32_t kKnownSpeakers = 0x3FFFF;

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return uint32_t(Le16(p)) | uint32_t(Le16(p + 2)) << 16; }

// The plain PCM or float format an extensible chunk's 22 extra bytes stand
// for, with its speaker mask; false (f unchanged) for another sub-format or
// a chunk whose fields disagree: more valid bits than the sample holds, or a
// mask that names unknown speakers or another count than the channels.
bool ResolveExtensible(const uint8_t* b, snd::WaveFormat& f, uint32_t* channelMask) {
  const uint8_t* extra = b + kFormatBlockBytes;
  const uint16_t validBits = Le16(extra);
  const uint32_t mask = Le32(extra + 2);
  const uint16_t tag = Le16(extra + 6);
  if (Le16(b + 16) < kExtensibleExtraBytes || std::memcmp(extra + 8, kSubFormatGuidTail, 14) != 0 ||
      (tag != snd::kFormatPcm && tag != snd::kFormatIeeeFloat) || validBits > f.bitsPerSample ||
      (mask & ~kKnownSpeakers) != 0 || (mask != 0 && std::popcount(mask) != f.channels))
    return false;
  f.formatTag = tag;
  if (channelMask) *channelMask = mask;
  return true;
}

// Leaves the open reader at the first byte of its "data" chunk, with the
// format read.
bool FindWaveData(snd::WaveFormat* format, uint32_t* channelMask, snd::RiffReader& r, snd::RiffChunk& data) {
  snd::RiffChunk riff, fmt;
  if (!r.DescendRiff(snd::FourCC("WAVE"), riff) ||
      !r.FindChunk(snd::FourCC("fmt "), riff, fmt, snd::RiffReader::kClipLast))
    return false;
  // 18 bytes from the chunk's start, whatever its size: a 16-byte chunk gives
  // two bytes of what follows, which land in the extra size and are dropped.
  uint8_t b[kExtensibleFormatBytes];
  if (r.Read(b, kFormatBlockBytes) != kFormatBlockBytes) return false;
  snd::WaveFormat f = snd::ParseWaveFormat(b);
  uint32_t mask = 0;
  // The extensible part only where the chunk holds all of it (its size is
  // cut to the file's).
  const size_t rest = kExtensibleFormatBytes - kFormatBlockBytes;
  if (f.formatTag == kFormatExtensible && fmt.size >= kExtensibleFormatBytes &&
      r.Read(b + kFormatBlockBytes, rest) == rest)
    ResolveExtensible(b, f, &mask);
  // The walk goes on behind the chunk by its own size, not behind the bytes read.
  if (!r.Ascend(fmt) || !r.FindChunk(snd::FourCC("data"), riff, data, snd::RiffReader::kClipLast)) return false;
  if (format) *format = f;
  if (channelMask) *channelMask = mask;
  return true;
}

// Opens the file and finds its "data" chunk as FindWaveData does.
bool OpenWaveData(const std::filesystem::path& path, snd::WaveFormat* format, uint32_t* channelMask,
                  snd::RiffReader& r, snd::RiffChunk& data) {
  return !path.empty() && r.OpenFile(path) && FindWaveData(format, channelMask, r, data);
}

bool ReadInto(const std::filesystem::path& path, snd::WaveFormat* format, uint32_t* channelMask, uint8_t* buffer,
              size_t maxBytes, size_t* bytesRead) {
  snd::RiffReader r;
  snd::RiffChunk data;
  if (!OpenWaveData(path, format, channelMask, r, data)) return false;
  const size_t n = data.size < maxBytes ? size_t(data.size) : maxBytes;
  const size_t got = n ? r.Read(buffer, n) : 0;
  if (bytesRead) *bytesRead = got;
  return true;
}

}  // namespace

bool ReadWaveFile(const std::filesystem::path& path, snd::WaveFormat* format, uint8_t* buffer, size_t maxBytes,
                  size_t* bytesRead) {
  return ReadInto(path, format, nullptr, buffer, maxBytes, bytesRead);
}

bool ReadWaveFile(const std::filesystem::path& path, snd::WaveFormat* format, std::vector<uint8_t>* data,
                  size_t maxBytes) {
  data->clear();
  snd::RiffReader r;
  snd::RiffChunk chunk;
  if (!OpenWaveData(path, format, nullptr, r, chunk)) return false;
  // The chunk's size is already cut to the bytes the file holds.
  data->resize(chunk.size < maxBytes ? size_t(chunk.size) : maxBytes);
  data->resize(data->empty() ? 0 : r.Read(data->data(), data->size()));
  return true;
}

bool WaveDataReader::Open(const std::filesystem::path& path, snd::WaveFormat* format) {
  m_reader.Close();
  m_left = 0;
  m_failed = false;
  snd::RiffChunk data;
  if (!OpenWaveData(path, format, nullptr, m_reader, data)) return false;
  // The chunk's size is already cut to the bytes the file holds.
  m_left = data.size;
  return true;
}

size_t WaveDataReader::Read(uint8_t* buffer, size_t maxBytes) {
  const size_t n = m_left < maxBytes ? size_t(m_left) : maxBytes;
  const size_t got = n ? m_reader.Read(buffer, n) : 0;
  // The chunk's size is cut to the file's: a shorter read is a failed one.
  if (got < n) m_failed = true;
  m_left = got < n ? 0 : m_left - got;
  return got;
}

bool ReadWaveFileFormat(const std::filesystem::path& path, snd::WaveFormat* format, uint32_t* channelMask) {
  return ReadInto(path, format, channelMask, nullptr, 0, nullptr);
}

bool ReadWaveImage(const uint8_t* image, size_t size, snd::WaveFormat* format, const uint8_t** data,
                   size_t* dataBytes, uint32_t* channelMask) {
  snd::RiffReader r;
  snd::RiffChunk chunk;
  if (!image || !r.OpenBorrowed(image, size) || !FindWaveData(format, channelMask, r, chunk)) return false;
  // The chunk's size is already cut to the bytes the image holds.
  *data = image + chunk.dataOffset;
  *dataBytes = chunk.size;
  return true;
}

}  // namespace korvel::movie
