#pragma once
// What the face file fuzz target does with one input; shared by the libFuzzer
// program and by the test that runs the corpus under any compiler.
#include <cstddef>
#include <cstdint>

// Reads the bytes as a user face file the way the face list's loader does
// (the record, its names and its thumbnail, decoded as the face page shows
// it) and the way the face editor loads one into its preview, and checks
// that a face taken into the preview names only listed expressions.
void FuzzFaceFile(const uint8_t* data, size_t size);
