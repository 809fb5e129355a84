#pragma once
// RIFF/WAVE reading and writing: a positioned reader over a memory block (owned
// or borrowed) or a file, chunk descent and search, and a writer that produces
// RIFF/WAVE files with an 18-byte "fmt " chunk. Every size read from a file is
// checked against the bytes that exist.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/sound/wave_format.h"

namespace snd {

// Four-character chunk code as stored in the file ("RIFF" -> 'R','I','F','F').
constexpr uint32_t FourCC(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}

// One chunk found in a RIFF file. dataOffset is the file offset of the chunk's
// first data byte; for a "RIFF" chunk formType is the four bytes behind the size
// and dataOffset points at them, as with the multimedia readers of old.
struct RiffChunk {
  uint32_t id = 0;
  uint32_t size = 0;
  uint32_t formType = 0;
  uint64_t dataOffset = 0;
  // The chunk claimed more bytes than its parent holds and size was cut to them.
  bool clipped = false;
};

class RiffReader {
 public:
  RiffReader() = default;
  ~RiffReader();
  RiffReader(const RiffReader&) = delete;
  RiffReader& operator=(const RiffReader&) = delete;

  // Reads in place from a block the caller keeps alive while the reader is open.
  bool OpenBorrowed(const uint8_t* data, size_t size);
  // Reads from a block the reader owns from now on.
  bool OpenOwned(std::vector<uint8_t> bytes);
  // Reads from a file on disk; false when it cannot be opened.
  bool OpenFile(const std::filesystem::path& path);
  void Close();
  bool IsOpen() const { return m_open; }

  uint64_t Size() const { return m_size; }
  uint64_t Tell() const { return m_pos; }
  // Moves the cursor; false (cursor unchanged) beyond the end.
  bool Seek(uint64_t offset);
  // Copies up to n bytes from the cursor; returns how many were read.
  size_t Read(void* dst, size_t n);

  // At the cursor: a "RIFF" chunk whose form type is formType. The cursor is left
  // behind the form type. The chunk's extent is clipped to the file.
  bool DescendRiff(uint32_t formType, RiffChunk& out);
  // Searches from the cursor, inside parent, for a chunk with the given id and
  // leaves the cursor at its first data byte. A chunk that claims more bytes than
  // its parent or the file holds ends the search with false; with kClipLast the
  // sought chunk itself is instead cut to the bytes there (out.clipped set).
  enum Overrun { kRefuse, kClipLast };
  bool FindChunk(uint32_t id, const RiffChunk& parent, RiffChunk& out, Overrun overrun = kRefuse);
  // Moves the cursor behind a chunk (and its pad byte).
  bool Ascend(const RiffChunk& chunk);

  // The owned block, when the reader owns one (else empty).
  const std::vector<uint8_t>& OwnedBytes() const { return m_owned; }

 private:
  bool m_open = false;
  const uint8_t* m_data = nullptr;
  std::vector<uint8_t> m_owned;
  std::FILE* m_file = nullptr;
  // Where the file stream stands, when known: a read from there needs no seek.
  static constexpr uint64_t kFilePosUnknown = ~uint64_t(0);
  uint64_t m_filePos = kFilePosUnknown;
  uint64_t m_size = 0;
  uint64_t m_pos = 0;
};

// The format of the first 16 bytes of a "fmt " chunk (little-endian); the
// extra size, which only longer chunks carry, is 0.
WaveFormat ParseWaveFormat(const uint8_t* fmt16);

// Bytes ahead of the samples in the files the writers below make.
inline constexpr size_t kWaveHeaderBytes = 46;
// The largest data chunk those files can describe (the RIFF size is 32 bits).
inline constexpr uint64_t kMaxWaveDataBytes = 0xFFFFFFFFull - kWaveHeaderBytes;

// The kWaveHeaderBytes ahead of dataSize bytes of samples: "RIFF" with the size
// of everything behind it (pad byte included), "WAVE", the 18-byte "fmt " chunk
// and the "data" chunk's header. dataSize must not pass kMaxWaveDataBytes.
std::vector<uint8_t> BuildWaveHeader(const WaveFormat& format, uint64_t dataSize);

// Builds a whole RIFF/WAVE image: "RIFF", "WAVE", an 18-byte "fmt " chunk with the
// format and a "data" chunk with the bytes. Empty when the data exceed 4 GB.
std::vector<uint8_t> BuildWaveImage(const WaveFormat& format, const uint8_t* data, size_t size);

// Writes a RIFF/WAVE file as BuildWaveImage lays it out, through a temporary file
// beside the target, so a failed write keeps the previous file.
bool WriteWaveFile(const std::filesystem::path& path, const WaveFormat& format, const uint8_t* data,
                   size_t size);

}  // namespace snd
