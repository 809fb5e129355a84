#pragma once
// Undo and redo of the project page's setting steps: once the history has put
// a setting back into the project state, the page's parts show it again and
// the scene follows (a slot is reloaded or emptied, a placement moves its
// characters, the time fields are read again).
#include "korvel/tabs/project/character_slots.h"
#include "korvel/tabs/project/initial_position_edits.h"
#include "korvel/tabs/project/initial_position_presets.h"
#include "korvel/tabs/project/project_time_model.h"

namespace korvel::tabs {

// History operations of the music and voice paths.
inline constexpr int kOpBgmPath = 21;
inline constexpr int kOpVoicePath = 22;
// History operations of the time fields: the frame rate, start and length,
// tempo, beats per bar.
inline constexpr int kOpFrameRate = 26;
inline constexpr int kOpFrameSettings = 27;
inline constexpr int kOpBeatSettings = 29;
// The costume steps of the slots follow the character steps.
inline constexpr int kOpLastSlotChange = 20;

struct ProjectPageParts {
  CharacterSlots* characterSlots = nullptr;
  InitialPositionEdits* positions = nullptr;
  ProjectTimeModel* time = nullptr;
  InitialPositionPresets* presets = nullptr;
};

// code and key as the step was recorded. True when the code is one of the
// page's (the caller then shows the page again).
bool RestoreProjectPageSetting(int code, int key, const ProjectPageParts& parts);

}  // namespace korvel::tabs
