#pragma once
// What the catalogue fuzz target does with one input; shared by the libFuzzer
// program and by the test that runs the corpus under any compiler.
#include <cstddef>
#include <cstdint>

// Takes the bytes as a catalogue entry name, as a catalogue file of every
// kind (with and without the header check), as a custom-camera file and as
// an animation file's offset trailer, and reads every field it yields.
void FuzzCatalogFile(const uint8_t* data, size_t size);
