// The growing byte buffer the binary model reader and writer work in: the
// writer appends to it and saves it, the reader loads a whole data file into
// it and reads forward from the cursor.
#pragma once

#include <cstddef>
#include <cstdint>

class ByteBuffer {
 public:
  ByteBuffer() = default;
  ~ByteBuffer() { Free(); }
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  // Releases the bytes; every field is zero again.
  void Free();
  // Copies n bytes at the cursor and moves it on, growing the block when it
  // is too small (by the request plus a fixed step, or by half when that is
  // more); the size follows the cursor's high-water mark. 0 when the buffer
  // would pass 4 GiB or memory runs out (nothing changed), else 1.
  int Append(const void* bytes, std::uint32_t n);
  // Copies min(n, size - position) bytes to dest and reports the count; 0 when
  // nothing is left to read.
  int Read(void* dest, std::uint32_t n, std::uint32_t* count);
  // Replaces the content with the whole data file (package entry or loose
  // file), cursor at 0; 0 when the file is missing, empty or unreadable.
  int LoadFromDataFile(const char* path);
  // Replaces the content with a copy of the bytes, cursor at 0 (0 for an
  // empty or oversized image).
  int LoadFromMemory(const void* bytes, std::size_t n);
  // Writes the first size bytes as the file, through a temporary file beside
  // it, so that a failed save leaves the previous file; 1 when written.
  int SaveToFile(const char* path) const;

  const std::uint8_t* Data() const { return m_data; }
  std::uint32_t Capacity() const { return m_capacity; }
  std::uint32_t Position() const { return m_position; }
  std::uint32_t Size() const { return m_size; }
  std::uint32_t Remaining() const { return m_size - m_position; }

 private:
  std::uint8_t* m_data = nullptr;
  std::uint32_t m_capacity = 0;
  std::uint32_t m_position = 0;
  std::uint32_t m_size = 0;
};
