#pragma once
// The body of the frame-scale file fuzz target, shared by the libFuzzer
// program and the corpus test.
#include <cstddef>
#include <cstdint>

// The bytes as a special frame-scale file: read into a character's table;
// when taken, every entry's factors and bone name read back, handed to the
// models' attach points and copied out and in again unchanged.
void FuzzFrameScaleFile(const uint8_t* data, size_t size);
