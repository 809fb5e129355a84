#include "pindle/editor/program_screen_rules.h"

#include <initializer_list>

#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "pindle/rules/part_selection.h"
#include "pindle/screen/edit_screen.h"
#include "pindle/screen/part_list.h"

namespace pindle {

namespace {

// Lists of the face tabs 0..2 and the hair tabs 0..3.
constexpr int kFaceLists[3] = {3, 5, 6};
constexpr int kHairLists[4] = {8, 10, 9, 11};

void Show(std::initializer_list<int> ids, int state = 1) {
  for (int id : ids) EditScreen::SetElementState(id, state);
}

void ShowRange(int first, int last, int selected) {
  for (int id = first; id <= last; ++id) EditScreen::SetElementState(id, id == selected ? 3 : 1);
}

}  // namespace

void ProgramScreenRules::ShowPage(int page) {
  EditScreenState& s = EditScreen::State();
  for (int id = 0; id < 320; ++id) EditScreen::SetElementState(id, 0);
  s.page = page;
  s.currentList = -1;
  Show({0, 1, 2, 3, 4, 5});
  if (page < 0 || page > 2) {
    s.currentLayer = 0;
    ClearUiElementStates();
    return;
  }
  ShowRange(38, 40, 38 + page);
  if (page == 0) {
    ShowRange(252, 257, 252 + s.bodySubpage);
    s.currentLayer = 6 + s.bodySubpage;
  } else if (page == 1) {
    ShowRange(73, 76, 73 + s.faceTab);
    s.currentLayer = s.faceTab <= 2 ? 2 : 3;
    if (s.faceTab <= 2) s.currentList = kFaceLists[s.faceTab];
  } else {
    ShowRange(68, 72, 68 + s.hairTab);
    s.currentLayer = s.hairTab <= 3 ? 4 : 5;
    if (s.hairTab <= 3) s.currentList = kHairLists[s.hairTab];
  }
  if (s.currentList >= 0) {
    Show({31, 32});
    RefreshPartCells(s.lists[s.currentList]);
  } else {
    ClearUiElementStates();
  }
}

void ProgramScreenRules::SelectTab(int tab) {
  EditScreenState& s = EditScreen::State();
  if (s.page == 0 && tab >= 0 && tab <= 5) s.bodySubpage = tab;
  if (s.page == 1 && tab >= 0 && tab <= 3) s.faceTab = tab;
  if (s.page == 2 && tab >= 0 && tab <= 4) s.hairTab = tab;
  ShowPage(s.page);
}

bool ProgramScreenRules::SelectPart(int cell) { return EditScreen::SelectPart(cell); }
bool ProgramScreenRules::RemovePart(int cell) { return EditScreen::RemovePart(cell); }

void ProgramScreenRules::ResetCharacter(int slot) {
  CharacterRecord record;
  ResetCharacterRecord(&record);
  CopyCharacterRecordIn(slot, &record);
}

void ProgramScreenRules::NewCostume(int) { EditScreen::NewCostume(); }
bool ProgramScreenRules::CheckDatabase(int slot) { return EditScreen::CheckDatabase(slot); }
void ProgramScreenRules::PrepareCharacterForSave(int slot) { ::PrepareCharacterForSave(slot); }

}  // namespace pindle
