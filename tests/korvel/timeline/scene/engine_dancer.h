#pragma once
// A default character standing at x on the real engine, loaded as the
// program loads one: its body instance plays the motions it is given.
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "korvel/preview/character_scene.h"
#include "korvel/scene/render_state.h"

namespace korvel::timeline::testing_records {

// Null when the character stands ready, else what failed.
inline const char* PrepareEngineDancer(int c, float x) {
  CharacterRecord record;
  ResetCharacterRecord(&record);
  CopyCharacterRecordIn(c, &record);
  korvel::StoreCharacterPosition(c, x, 0, 0);
  if (!korvel::LoadCharacterEditData(c)) return "the character does not load";
  korvel::ApplyCharacterPosition(c);
  korvel::SetCharacterVisible(c, 1);
  return nullptr;
}

}  // namespace korvel::timeline::testing_records
