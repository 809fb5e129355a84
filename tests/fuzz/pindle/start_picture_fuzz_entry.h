#pragma once
// The body of the start picture fuzz target, shared by the libFuzzer program
// and the corpus test.
#include <cstddef>
#include <cstdint>

// The bytes as an editor's stored start picture: read from the cache file;
// when taken, its pixels fill its size, it comes back under its own key and
// size only, and written again it reads back the same.
void FuzzStartPictureFile(const uint8_t* data, size_t size);
