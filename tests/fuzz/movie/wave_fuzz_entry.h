#pragma once
// What the movie WAV fuzz target does with one input; shared by the libFuzzer
// program and by the test that runs the stored corpus.
#include <cstddef>
#include <cstdint>

// Writes the bytes to a scratch file and reads it with both WAV readers,
// into a small buffer and into a sized one.
void FuzzMovieWaveBytes(const uint8_t* data, size_t size);
