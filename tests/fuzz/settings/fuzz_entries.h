#pragma once
// The body of the settings store fuzz target, shared by the libFuzzer program
// and the corpus test.
#include <cstddef>
#include <cstdint>

// Store text through the parser, then written and parsed again: every value,
// section and kept line must come back as the first parse gave it, and every
// kept line must be a line of the text byte for byte; a broken rule aborts.
void FuzzSettingsStore(const uint8_t* data, size_t size);
