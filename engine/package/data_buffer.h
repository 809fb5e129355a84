#pragma once
// Heap blocks handed out by the data-file loader and the container reader.
// They belong to the caller, who releases them with FreeBuffer or FreeDataFile.
#include <cstddef>

// n zero-filled bytes on the C runtime heap (at least one byte is reserved, so
// n = 0 still gives a block), or null when memory is exhausted.
void* AllocZeroedBuffer(size_t n);

// Frees a block from AllocZeroedBuffer; nothing for null.
void FreeBuffer(void* buffer);

// Frees the block *data points at (null allowed) and sets *data to null.
void FreeDataFile(char** data);
