/*
 * Serves a block of memory through stdio-style callbacks. A read advances the 32-bit position that
 * seek sets and tell reports; close deletes the reader, so no callback may use it afterwards.
 * Reads are bounded by size, which therefore must not exceed the length of data.
 */
#include "engine/sound/ogg_memory_reader.h"

#include <cstdio>
#include <cstring>

size_t OggMemoryRead(void* destination, size_t size, size_t count, void* reader) {
  auto* r = static_cast<OggMemoryReader*>(reader);
  if (!r) return size_t(-1);
  if (r->position >= r->size || size == 0) return 0;
  size_t left = r->size - r->position;
  // size x count may not fit: compare by division.
  if (count < left / size || (count == left / size && left % size != 0)) {
    size_t n = size * count;
    std::memcpy(destination, r->data.data() + r->position, n);
    r->position += uint32_t(n);
    return count;
  }
  // The request reaches the end: with 10 bytes left, size 4 and count 3, all 10 are copied but 2
  // whole items are reported.
  std::memcpy(destination, r->data.data() + r->position, left);
  r->position = r->size;
  return left / size;
}

int OggMemorySeek(void* reader, int64_t offset, int origin) {
  auto* r = static_cast<OggMemoryReader*>(reader);
  if (!r) return -1;
  if (offset < 0) {
    r->position = 0xFFFFFFFFu;
    return -1;
  }
  int64_t next;
  switch (origin) {
    case SEEK_SET: next = offset; break;
    case SEEK_CUR: next = int64_t(r->position) + offset; break;
    case SEEK_END: next = int64_t(r->size) + offset; break;
    default: return -1;
  }
  // A target behind the end is accepted; the next read then returns 0.
  if (next < 0 || next > int64_t(0xFFFFFFFFu)) return -1;
  r->position = uint32_t(next);
  return 0;
}

int OggMemoryClose(void* reader) {
  auto* r = static_cast<OggMemoryReader*>(reader);
  if (!r) return -1;
  delete r;
  return 0;
}

long OggMemoryTell(void* reader) {
  auto* r = static_cast<OggMemoryReader*>(reader);
  if (!r) return -1;
  return long(r->position);
}
