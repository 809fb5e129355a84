/*
 * Keeps one heap block with a capacity, a size and a cursor, and leaves position <= size <=
 * capacity after each call. Appending and reading share the cursor, which goes back to 0 when the
 * buffer is emptied or reloaded, so Read does not return bytes just appended; a built image leaves
 * through Data or SaveToFile.
 */
#include "engine/model/mesh/xb/byte_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "engine/limits.h"
#include "engine/package/data_file.h"
#include "engine/package/whole_file.h"

void ByteBuffer::Free() {
  delete[] m_data;
  m_data = nullptr;
  m_capacity = m_position = m_size = 0;
}

int ByteBuffer::Append(const void* bytes, std::uint32_t n) {
  if (n && !bytes) return 0;
  // The sum is made in 64 bits, because a 32-bit one could wrap to a small end and pass the
  // capacity test.
  const std::uint64_t end = std::uint64_t(m_position) + n;
  if (end > std::numeric_limits<std::uint32_t>::max()) return 0;
  if (end > m_capacity) {
    // At least the request plus the fixed step; at least half again the
    // capacity too, so that building a large image copies it a bounded
    // number of times rather than once per step.
    const std::uint64_t grown = std::min<std::uint64_t>(
        std::max<std::uint64_t>(end + kMeshBinGrowBytes, std::uint64_t(m_capacity) + m_capacity / 2),
        std::numeric_limits<std::uint32_t>::max());
    auto* block = new (std::nothrow) std::uint8_t[grown];
    if (!block) return 0;
    // The block reads as zero past what was written.
    if (m_size) std::memcpy(block, m_data, m_size);
    std::memset(block + m_size, 0, grown - m_size);
    // Freed after the copy, and after the allocation has succeeded, so a refused request leaves
    // the old block in place.
    delete[] m_data;
    m_data = block;
    m_capacity = static_cast<std::uint32_t>(grown);
  }
  if (n) std::memcpy(m_data + m_position, bytes, n);
  m_position = static_cast<std::uint32_t>(end);
  m_size = std::max(m_size, m_position);
  return 1;
}

int ByteBuffer::Read(void* dest, std::uint32_t n, std::uint32_t* count) {
  if (!m_data || m_position >= m_size) {
    if (count) *count = 0;
    return 0;
  }
  // With a size of 100 and the cursor at 90, a request for 25 yields 10 and still returns 1; the
  // next call returns 0.
  const std::uint32_t take = std::min(n, m_size - m_position);
  if (take && dest) std::memcpy(dest, m_data + m_position, take);
  m_position += take;
  if (count) *count = take;
  return 1;
}

int ByteBuffer::LoadFromDataFile(const char* path) {
  Free();
  char* image = nullptr;
  std::uint32_t size = 0;
  if (d3dx::Failed(LoadDataFile(path, &image, &size)) || !image) return 0;
  const int ok = LoadFromMemory(image, size);
  FreeDataFile(&image);
  return ok;
}

int ByteBuffer::LoadFromMemory(const void* bytes, std::size_t n) {
  Free();
  if (!bytes || n == 0 || n > kMaxDataFileBytes) return 0;
  m_data = new (std::nothrow) std::uint8_t[n];
  if (!m_data) return 0;
  std::memcpy(m_data, bytes, n);
  m_capacity = m_size = static_cast<std::uint32_t>(n);
  m_position = 0;
  return 1;
}

int ByteBuffer::SaveToFile(const char* path) const {
  if (!path) return 0;
  return d3dx::Succeeded(WriteWholeFile(path, m_data, m_size)) ? 1 : 0;
}
