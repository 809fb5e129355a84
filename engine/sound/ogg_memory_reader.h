#pragma once
// The data source handed to the Ogg decoder for a stream held in memory, and
// its read, seek, close and tell callbacks (the C stdio contract).
#include <cstddef>
#include <cstdint>
#include <vector>

struct OggMemoryReader {
  std::vector<uint8_t> data;  // the whole Ogg file
  uint32_t size = 0;
  // Next byte to read; all ones after a refused seek (the reader has failed).
  uint32_t position = 0;
};

// Copies up to size x count bytes; returns whole items read (0 at the end or
// after a failure, -1 cast to size_t without a reader).
size_t OggMemoryRead(void* destination, size_t size, size_t count, void* reader);
// SEEK_SET / SEEK_CUR / SEEK_END; a negative offset fails the reader. 0 or -1.
int OggMemorySeek(void* reader, int64_t offset, int origin);
// Frees the reader and its data; 0, or -1 without a reader.
int OggMemoryClose(void* reader);
// The position; -1 without a reader.
long OggMemoryTell(void* reader);
