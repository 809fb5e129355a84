/*
 * Supplies three of the four hooks; freeCharacterPartBuffers keeps its null default, so that step
 * is skipped unless other hooks are set.
 */
#include "engine/character/character_data_hooks.h"

#include "engine/character/character_database.h"
#include "engine/graphics/part_texture_table.h"

CharacterDataHooks DefaultCharacterDataHooks() {
  CharacterDataHooks hooks;
  hooks.registerCharacterDbEntry = RegisterCharacterDbEntry;
  hooks.clearCharacterDbList = ClearCharacterDbList;
  hooks.emptyPartTextureTable = ReleaseAllPartTextures;
  return hooks;
}
