#pragma once
// The body of the BMP fuzz target, shared by the libFuzzer program and the
// corpus test.
#include <cstddef>
#include <cstdint>

// A BMP image through the header checks, the decoder and the bitmap helper.
int FuzzBmpImage(const uint8_t* data, size_t size);
