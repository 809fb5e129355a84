#pragma once
// Links from the character data tables to the modules that build on them and
// register themselves at start-up: the character-database list, the
// characters' own part records (morph targets, eye look part) and the part
// texture table. A hook that is not set is skipped.

struct CharacterDataHooks {
  // Registers "_TV_CHRDB.NNN" (1..999) found during the parts-database build.
  void (*registerCharacterDbEntry)(int number) = nullptr;
  // Empties the character-database list (with table 1).
  void (*clearCharacterDbList)() = nullptr;
  // Frees the vertex buffers of the characters' own part records (with table 1).
  void (*freeCharacterPartBuffers)() = nullptr;
  // Empties the part texture table (ResetAllDataTables).
  void (*emptyPartTextureTable)() = nullptr;
};

// The hooks the engine runs with: the character-database list and the part
// texture table (whose textures are released when it is emptied). The start
// value of the hooks.
CharacterDataHooks DefaultCharacterDataHooks();

// Replaces the hooks.
void SetCharacterDataHooks(const CharacterDataHooks& hooks);
const CharacterDataHooks& GetCharacterDataHooks();
