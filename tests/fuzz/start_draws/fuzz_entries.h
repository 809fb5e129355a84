#pragma once
// The body of the start-draws fuzz target, shared by the libFuzzer program and
// the corpus test.
#include <cstddef>
#include <cstdint>

// File bytes through the reader: in a list it gives, each link and draw names
// shaders it holds, of the right stage, and each clear names none; its text
// reads back as the same list and writes out as the same text. A broken rule
// aborts.
void FuzzStartDraws(const uint8_t* data, size_t size);
