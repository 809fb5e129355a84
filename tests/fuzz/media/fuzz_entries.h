#pragma once
// What the sequence-file fuzz target does with one input; shared by the
// libFuzzer program and by the test that runs the stored corpus.
#include <cstddef>
#include <cstdint>

// Reads the bytes as a singing-sequence file (asked and not asked), and walks
// the SMF dump's sections and note times on their own.
void FuzzVsqBytes(const uint8_t* data, size_t size);
