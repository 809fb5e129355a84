#pragma once
// Writes a RIFF/WAVE file as its samples come, for sounds too long to hold in
// memory: the same layout as WriteWaveFile (an 18-byte "fmt " chunk, then the
// "data" chunk), the chunk sizes filled in when the file is closed, through a
// temporary file beside the target, so the previous file stays until the new
// one is complete and a failed or abandoned write leaves nothing behind.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/os/file_io.h"
#include "platform/sound/wave_format.h"

namespace snd {

class WaveStreamWriter {
 public:
  WaveStreamWriter() = default;
  // Abandons a file that was not closed.
  ~WaveStreamWriter() = default;
  WaveStreamWriter(const WaveStreamWriter&) = delete;
  WaveStreamWriter& operator=(const WaveStreamWriter&) = delete;

  // Starts the file for samples of the format; false when it cannot be made.
  bool Open(const std::filesystem::path& path, const WaveFormat& format);
  // Appends sample bytes; false when the write fails or the data would pass
  // what a WAV file can describe (the file is then abandoned at Close).
  bool Write(const void* data, size_t size);
  // Adds the pad byte of an odd data chunk, fills in the sizes and puts the
  // file in place; false (target untouched, nothing left) on any failure.
  bool Close();
  // Drops the file: the target stays as it was.
  void Abandon() { m_file.Abandon(); }

  uint64_t DataBytes() const { return m_dataBytes; }

 private:
  os::AtomicFileWriter m_file;
  WaveFormat m_format;
  uint64_t m_dataBytes = 0;
};

}  // namespace snd
