#pragma once
// The body of the start-draws fuzz target, shared by the libFuzzer program and
// the corpus test.
#include <cstddef>
#include <cstdint>

// File bytes through the reader: a list it gives names only shaders it holds,
// of the right stage, and its text reads back as the same list and writes out
// as the same text; a broken rule aborts.
void FuzzStartDraws(const uint8_t* data, size_t size);
