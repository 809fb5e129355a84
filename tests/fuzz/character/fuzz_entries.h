#pragma once
// What the character-data fuzz target does with one input; shared by the
// libFuzzer program and by the test that runs the corpus under any compiler.
#include <cstddef>
#include <cstdint>

// Takes the bytes as a package entry name, as a character record copied into a
// slot, as a part header and vertex file, as a mesh's material list and
// texture animation table, as character and costume file images and container
// payloads and as a character-database record, all in memory, and reads every
// field through the engine's getters.
void FuzzCharacterData(const uint8_t* data, size_t size);
// The same readers through their files: the bytes written below a scratch
// application folder (and into containers) and loaded by path.
void FuzzCharacterDataThroughFiles(const uint8_t* data, size_t size);
// Takes the bytes (as they are, and laid over a zeroed image of the right
// size) as the images of the engine data tables: the parts-database root, the
// parts database's two blocks and the three character slots, each read
// through the getters.
void FuzzDataTables(const uint8_t* data, size_t size);
