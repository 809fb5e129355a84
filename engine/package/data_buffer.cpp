/*
 * Pairs calloc with free, so every block taken here goes back to the same heap.
 */
#include "engine/package/data_buffer.h"

#include <cstdlib>

void* AllocZeroedBuffer(size_t n) { return std::calloc(n == 0 ? 1 : n, 1); }

void FreeBuffer(void* buffer) {
  if (buffer != nullptr) std::free(buffer);
}

void FreeDataFile(char** data) {
  if (data == nullptr) return;
  FreeBuffer(*data);
  *data = nullptr;
}
