/*
 * Streams samples behind a header with zero sizes and counts them, so that Close can fill in the
 * real sizes before the file takes its place.
 */
#include "platform/sound/wave_stream_writer.h"

#include <vector>

#include "platform/sound/riff.h"

namespace snd {

bool WaveStreamWriter::Open(const std::filesystem::path& path, const WaveFormat& format) {
  m_format = format;
  m_dataBytes = 0;
  // The header goes first with empty sizes; Close writes it again.
  const std::vector<uint8_t> header = BuildWaveHeader(format, 0);
  return m_file.Open(path) && m_file.Write(header.data(), header.size());
}

bool WaveStreamWriter::Write(const void* data, size_t size) {
  // m_dataBytes never passes the limit, so this subtraction cannot wrap, where a sum of the two
  // sizes might.
  if (size > kMaxWaveDataBytes - m_dataBytes) {
    m_file.Abandon();
    return false;
  }
  if (!m_file.Write(data, size)) return false;
  m_dataBytes += size;
  return true;
}

bool WaveStreamWriter::Close() {
  if (!m_file.IsOpen() || m_file.Failed()) {
    m_file.Abandon();
    return false;
  }
  const uint8_t pad = 0;
  const std::vector<uint8_t> header = BuildWaveHeader(m_format, m_dataBytes);
  // The pad is appended first, then the header overwrites its own 46 bytes: five sample bytes make
  // a file of 46 + 5 + 1 = 52.
  const bool ok = (!(m_dataBytes & 1) || m_file.Write(&pad, 1)) && m_file.WriteAt(0, header.data(), header.size());
  if (!ok) {
    m_file.Abandon();
    return false;
  }
  return m_file.Commit();
}

}  // namespace snd
