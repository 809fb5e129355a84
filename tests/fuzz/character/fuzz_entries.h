#pragma once
// What the character-data fuzz target does with one input; shared by the
// libFuzzer program and by the test that runs the corpus under any compiler.
#include <cstddef>
#include <cstdint>

// Takes the bytes as a package entry name, as a character record copied into a
// slot, as a part header file and as a mesh's material list read from the data
// folder, as character and costume files (raw and as container payloads) and as
// a character-database record, and reads every field through the engine's getters.
void FuzzCharacterData(const uint8_t* data, size_t size);
