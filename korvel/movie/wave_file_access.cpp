#include "korvel/movie/wave_file_access.h"

#include "platform/sound/riff.h"

namespace korvel::movie {
namespace {

constexpr size_t kFormatBlockBytes = 18;

// Leaves the open reader at the first byte of its "data" chunk, with the
// format read.
bool FindWaveData(snd::WaveFormat* format, snd::RiffReader& r, snd::RiffChunk& data) {
  snd::RiffChunk riff, fmt;
  if (!r.DescendRiff(snd::FourCC("WAVE"), riff) ||
      !r.FindChunk(snd::FourCC("fmt "), riff, fmt, snd::RiffReader::kClipLast))
    return false;
  // 18 bytes from the chunk's start, whatever its size: a 16-byte chunk gives
  // two bytes of what follows, which land in the extra size and are dropped.
  uint8_t b[kFormatBlockBytes];
  if (r.Read(b, sizeof b) != sizeof b) return false;
  const snd::WaveFormat f = snd::ParseWaveFormat(b);
  // The walk goes on behind the chunk by its own size, not behind the bytes read.
  if (!r.Ascend(fmt) || !r.FindChunk(snd::FourCC("data"), riff, data, snd::RiffReader::kClipLast)) return false;
  if (format) *format = f;
  return true;
}

// Opens the file and finds its "data" chunk as FindWaveData does.
bool OpenWaveData(const std::filesystem::path& path, snd::WaveFormat* format, snd::RiffReader& r,
                  snd::RiffChunk& data) {
  return !path.empty() && r.OpenFile(path) && FindWaveData(format, r, data);
}

bool ReadInto(const std::filesystem::path& path, snd::WaveFormat* format, uint8_t* buffer, size_t maxBytes,
              size_t* bytesRead) {
  snd::RiffReader r;
  snd::RiffChunk data;
  if (!OpenWaveData(path, format, r, data)) return false;
  const size_t n = data.size < maxBytes ? size_t(data.size) : maxBytes;
  const size_t got = n ? r.Read(buffer, n) : 0;
  if (bytesRead) *bytesRead = got;
  return true;
}

}  // namespace

bool ReadWaveFile(const std::filesystem::path& path, snd::WaveFormat* format, uint8_t* buffer, size_t maxBytes,
                  size_t* bytesRead) {
  return ReadInto(path, format, buffer, maxBytes, bytesRead);
}

bool ReadWaveFile(const std::filesystem::path& path, snd::WaveFormat* format, std::vector<uint8_t>* data,
                  size_t maxBytes) {
  data->clear();
  snd::RiffReader r;
  snd::RiffChunk chunk;
  if (!OpenWaveData(path, format, r, chunk)) return false;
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
  if (!OpenWaveData(path, format, m_reader, data)) return false;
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

bool ReadWaveFileFormat(const std::filesystem::path& path, snd::WaveFormat* format) {
  return ReadInto(path, format, nullptr, 0, nullptr);
}

bool ReadWaveImage(const uint8_t* image, size_t size, snd::WaveFormat* format, const uint8_t** data,
                   size_t* dataBytes) {
  snd::RiffReader r;
  snd::RiffChunk chunk;
  if (!image || !r.OpenBorrowed(image, size) || !FindWaveData(format, r, chunk)) return false;
  // The chunk's size is already cut to the bytes the image holds.
  *data = image + chunk.dataOffset;
  *dataBytes = chunk.size;
  return true;
}

}  // namespace korvel::movie
