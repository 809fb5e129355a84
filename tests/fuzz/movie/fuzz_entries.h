#pragma once
// The movie settings loader as the fuzz target drives it: any bytes are read
// as a settings block, and what comes out must keep every rule of the
// sanitised block (or the program stops, which the fuzzer reports).
#include <cstddef>
#include <cstdint>

void FuzzMovieRenderSettings(const uint8_t* data, size_t size);
