/*
 * Seeds part records, puts a category's list on screen and compares character records for the
 * rules tests. ShowList picks the list that CellOf searches, so it has to run first.
 * LoadedScreenTest resets the shared slider and body tables both on entry and on exit.
 */
#include "tests/pindle/rules/rules_fixture.h"

#include <cstring>

#include "editors/edit_screen/edit_screen.h"
#include "engine/character/body_shape.h"
#include "engine/character/character_slots.h"
#include "engine/character/parts_database.h"
#include "pindle/rules/screen_pages.h"
#include "pindle/rules/slider_table.h"

namespace rulestest {

PartRecord* AddPart(int category, int number, const std::map<int, int>& attributes, const char* name) {
  PartRecord* r = GetPartRecord(0, category, number);
  // Cleared before the writes, so a reused number keeps nothing from an earlier call.
  r->Clear();
  r->SetTextAt(part::kBaseName, part::kBaseNameBytes, "part");
  SetPartName(r, name);
  for (const auto& [index, value] : attributes) SetPartAttribute(r, index, value);
  return r;
}

CharacterRecord Snapshot(int slot) {
  CharacterRecord r;
  CopyCharacterRecordOut(&r, slot);
  return r;
}

bool SameRecord(const CharacterRecord& a, int slot) {
  return std::memcmp(a.Data(), GetCharacterSlot(slot)->Data(), chr::kRecordBytes) == 0;
}

RulesTest::RulesTest() { SetPartsDatabaseRoot(0, ""); }

PartList& RulesTest::ShowList(int category) {
  RebuildAllPartLists(0);
  EditScreen::State().currentList = category;
  return EditScreen::State().lists[category];
}

int RulesTest::CellOf(int part) {
  const PartList& list = EditScreen::State().lists[EditScreen::State().currentList];
  // Only the visible page is searched, so a part scrolled out of view also gives -1.
  for (int k = 0; k < kListVisibleCells; ++k)
    if (GetPagePartEntry(list, k).part == part) return k;
  return -1;
}

std::map<int, int>& LoadedScreenTest::FrameScaleCalls() {
  // Outlives each test, hence the clear in the constructor.
  static std::map<int, int> calls;
  return calls;
}

LoadedScreenTest::LoadedScreenTest() {
  screentest::WriteScreenFiles(App());
  EditScreen::ResetSliderTable();
  ResetBodyShapeFactors();
  EditScreen::InstallPageRules();
  FrameScaleCalls().clear();
  // The handler captures nothing and reaches the counts through the static map; a mesh's first
  // call takes it from 0 to 1.
  SetMeshAttachPointHandler([](int mesh, int, const char*, float, float, float) { ++FrameScaleCalls()[mesh]; });
  EXPECT_TRUE(EditScreen::LoadUiSheets(0));
}

LoadedScreenTest::~LoadedScreenTest() {
  SetMeshAttachPointHandler(nullptr);
  EditScreen::ResetSliderTable();
  ResetBodyShapeFactors();
}

}  // namespace rulestest
