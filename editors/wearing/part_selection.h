// Wearing and removing parts from the thumbnail cells of the editing screen,
// and the upkeep of a character's parts around new characters, opening and
// saving. Every change goes through the character-data services on the slot
// the screen edits; message boxes go through os::ShowMessageBox.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct PartList;

namespace EditScreen {

// Left click on thumbnail cell k (0..7) of the list on screen: puts its part
// on under the requirement, accessory and costume rules, asking before other
// parts come off (No restores the character byte for byte). True when the
// character changed.
bool SelectPart(int cell);
// Right click on thumbnail cell k: takes its part off where that is allowed.
// True when the character changed.
bool RemovePart(int cell);

// Resets the costume of the screen's slot to the character's default costume.
void NewCostume();
// Gives the slot an inner top and bottom when it lacks them (an outer set
// first takes off the outer top and bottom), then rebuilds every part list.
void EnsureInnerWear(int slot);
// True when every chosen face and hair part exists and belongs to the slot's
// character database.
bool CheckDatabase(int slot);
// The check itself: every chosen face and hair part of the slot exists and its
// character category is `database` (the costume editor checks its own number).
bool CheckFacePartsBelongTo(int slot, int32_t database);
// The message box of a failed CheckDatabase.
void ShowDatabaseWarning();

// The requirement text (CP932) of a dependent accessory's group: one line per
// named variant; empty when no variant has a name.
std::string BuildRequirementMessage(const PartList& list, int group);

// Caption of the rules' message boxes (UTF-8); the program sets its title.
void SetEditorTitle(std::string_view titleUtf8);
const std::string& EditorTitle();

}  // namespace EditScreen

// Fills face slots 1..4 from face slot 0 before a character file is written
// (the screen's slot, or the one given).
void PrepareCharacterForSave();
void PrepareCharacterForSave(int slot);
