// The costume editor's wear rules: accessory limits, parts hidden from its
// lists, colour variations, palette slot clicks, the reset for a new costume
// with the hidden sliders' quantisation, and the database check.
#include <gtest/gtest.h>

#include <vector>

#include "editors/edit_screen/edit_screen.h"
#include "engine/character/character_layout.h"
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/part_slots.h"
#include "engine/character/parts_database.h"
#include "ostra/screen/costume_screen.h"
#include "tests/ostra/screen/costume_fixture.h"
#include "tests/support/message_box_script.h"

namespace {

using costumetest::AddPart;
using costumetest::CostumeScreenTest;
using costumetest::kBits;

class CostumeRules : public CostumeScreenTest {
 protected:
  void SetUp() override { costumetest::WriteCostumeScreenFiles(App()); }
};

TEST_F(CostumeRules, TheAccessoryLimitCountsWhatCanBeWornTogether) {
  struct Case {
    const char* what;
    std::vector<int> bits;
    int limit;
  };
  const Case cases[] = {
      {"one shared bit", {4, 4, 4}, 1},
      {"seven without bits", {0, 0, 0, 0, 0, 0, 0}, 5},
      {"bits 1, 2 and both", {1, 2, 3}, 2},
      {"both first, then 1 and 2", {3, 1, 2}, 2},
      {"two bits apart from the single ones", {1, 6}, 2},
      {"an empty list", {}, 0},
  };
  for (const Case& c : cases) {
    ClearPartsDatabase();
    for (size_t i = 0; i < c.bits.size(); ++i) AddPart(25, static_cast<int>(i), {{kBits, c.bits[i]}});
    PartList list;
    ASSERT_TRUE(BuildPartList(list, 0, 25, false));
    EXPECT_EQ(list.accessoryLimit, c.limit) << c.what;
  }
  // A dependent accessory whose needed part is not worn does not count; below
  // the accessory categories the limit is 1.
  ClearPartsDatabase();
  AddPart(8, 3);
  AddPart(25, 1, {{costumetest::kDependent, 1}, {costumetest::kDependedCategory, 8},
                  {costumetest::kDependedPart, 3}, {costumetest::kGroup, 5}});
  PartList list;
  ASSERT_TRUE(BuildPartList(list, 0, 25, false));
  EXPECT_EQ(GetEntryCount(list), 1);
  EXPECT_EQ(list.accessoryLimit, 0);
  AddPart(14, 1);
  ASSERT_TRUE(BuildPartList(list, 0, 14, false));
  EXPECT_EQ(list.accessoryLimit, 1);
}

TEST_F(CostumeRules, APartHiddenFromTheCostumeEditorIsNeverListedEvenWhenWorn) {
  AddPart(14, 1);
  AddPart(14, 2, {{costumetest::kHiddenInCostumeEditor, 1}});
  SetSlotPartDirect(0, 14, 2);
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  const PartList& list = EditScreen::State().lists[14];
  ASSERT_EQ(GetEntryCount(list), 1);
  EXPECT_EQ(list.entries[0].part, 1);
  EXPECT_EQ(CostumeScreen::GetWornListEntry(list).part, 999);
}

TEST_F(CostumeRules, AColourVariationIsChosenOnlyWhenItDiffersAndExists) {
  AddPart(14, 1, {}, 4);
  AddPart(24, 5, {}, 3);
  SetSlotPartDirect(0, 14, 1);
  SetCostumeVariation(0, 14, 2);
  AppendAccessory(0, 24, 5, 1);
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  CostumeScreenState& c = CostumeScreen::State();
  EXPECT_EQ(CostumeScreen::SelectColourVariation(1, true), 0);  // no category on screen
  CostumeScreen::ShowPage(1);  // outer top
  EXPECT_EQ(CostumeScreen::SelectColourVariation(2, true), 0);  // the worn one
  EXPECT_EQ(CostumeScreen::SelectColourVariation(4, true), 0);  // beyond the count
  EXPECT_EQ(CostumeScreen::SelectColourVariation(-1, true), 0);
  EXPECT_EQ(CostumeScreen::SelectColourVariation(3, false), 1);
  EXPECT_EQ(GetCostumeVariation(0, 14), 2);  // asked only
  EXPECT_EQ(CostumeScreen::SelectColourVariation(3, true), 1);
  EXPECT_EQ(GetCostumeVariation(0, 14), 3);

  c.tabs[2] = 3;
  CostumeScreen::ShowPage(2);  // body accessories: the worn one must be current
  EXPECT_EQ(CostumeScreen::SelectColourVariation(2, true), 0);
  c.currentAccessory[24 - 23] = 5;
  CostumeScreen::ShowPage(2);
  EXPECT_EQ(CostumeScreen::SelectColourVariation(1, true), 0);
  EXPECT_EQ(CostumeScreen::SelectColourVariation(2, true), 1);
  EXPECT_EQ(GetAccessoryVariation(0, 24, 0), 2);
  EXPECT_EQ(GetAccessoryCount(0, 24), 1);  // the colour changed, nothing was added
}

TEST_F(CostumeRules, ChoosingAnAccessoryFromItsListMakesItCurrentAndTakingItOffClearsThat) {
  AddPart(25, 1);
  AddPart(25, 2);
  AppendAccessory(0, 25, 2, 0);
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  CostumeScreenState& c = CostumeScreen::State();
  c.tabs[2] = 4;
  CostumeScreen::ShowPage(2);  // arm accessories: 1 and 2 in cells 0 and 1
  ASSERT_EQ(GetPagePartEntry(EditScreen::State().lists[25], 1).part, 2);
  EXPECT_TRUE(CostumeScreen::SelectListPart(1));  // already worn: only made current
  EXPECT_EQ(c.currentAccessory[25 - 23], 2);
  EXPECT_FALSE(CostumeScreen::SelectListPart(1));
  EXPECT_TRUE(CostumeScreen::SelectListPart(0));
  EXPECT_EQ(c.currentAccessory[25 - 23], 1);
  EXPECT_EQ(GetAccessoryCount(0, 25), 2);
  RebuildCostumePartLists(0);
  EXPECT_TRUE(CostumeScreen::RemoveListPart(0));
  EXPECT_EQ(c.currentAccessory[25 - 23], 999);
  EXPECT_FALSE(CostumeScreen::SelectListPart(5));  // an empty cell
}

TEST_F(CostumeRules, PaletteSlotClicksShowTheListAndARightClickTakesAnOccupiedSlotsPartOff) {
  AddPart(12, 1);
  AddPart(15, 2);
  AddPart(27, 4);
  SetSlotPartDirect(0, 12, 1);
  SetSlotPartDirect(0, 15, 2);
  AppendAccessory(0, 27, 4, 0);
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  auto& slots = CostumeScreen::State().wearSlots;
  slots[0].category = 12;  // inner wear is shown, never occupied
  slots[2] = {1, 15, 0, nullptr};
  slots[25] = {1, 27, 0, nullptr};
  struct Case {
    int element;
    bool left;
    int result, page, tab;
  };
  const Case cases[] = {
      {100, false, 0, 0, 0},  // inner top: only its list
      {101, true, 1, 0, 1},   // inner bottom
      {196, true, 1, 2, 0},   // a head accessory: shown and made current
      {110, false, 1, 1, 2},  // the outer set: taken off, the outer-set tab shown
      {111, true, 1, 1, 1},   // no outer set now: the outer bottom's tab
      {197, false, 0, 2, 0},  // an empty accessory slot
      {95, true, 0, -1, -1},  // not a slot
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CostumeScreen::OnPaletteSlotClick(c.element, c.left), c.result) << c.element;
    if (c.page < 0) continue;
    EXPECT_EQ(EditScreen::State().page, c.page) << c.element;
    EXPECT_EQ(CostumeScreen::State().tabs[c.page], c.tab) << c.element;
    if (c.element == 110) {
      EXPECT_EQ(GetSlotPartDirect(0, 15), 999);
      slots[2] = {0, 14, -1, nullptr};
    }
  }
  EXPECT_EQ(GetSlotPartDirect(0, 12), 1);
  EXPECT_EQ(CostumeScreen::State().currentAccessory[27 - 23], 4);
  EXPECT_EQ(GetAccessoryCount(0, 27), 1);
  slots[25] = {1, 27, 0, nullptr};
  EXPECT_EQ(CostumeScreen::OnPaletteSlotClick(196, false), 1);
  EXPECT_EQ(GetAccessoryCount(0, 27), 0);
}

TEST_F(CostumeRules, LoadingTheSlidersCutsValuesToWholeStepsAndClampsThem) {
  CharacterRecord* r = GetCharacterSlot(0);
  struct Case {
    float value, colour;
  };
  const Case cases[] = {{0.5f, 127.0f / 255.0f}, {-0.1f, 0.0f}, {1.2f, 1.0f}, {1.0f, 1.0f}};
  for (const Case& c : cases) {
    r->SetFloatAt(88805 + 4, c.value);  // colour group 1, green
    r->SetFloatAt(chr::kBoneMorphWeight, c.value);
    CostumeScreen::LoadSliders(0);
    EXPECT_FLOAT_EQ(r->FloatAt(88805 + 4), c.colour) << c.value;
    const float body = c.value < 0 ? 0.0f : (c.value > 1 ? 1.0f : c.value);
    EXPECT_FLOAT_EQ(r->FloatAt(chr::kBoneMorphWeight), body) << c.value;
  }
  r->SetFloatAt(chr::kBoneMorphWeight, 0.337f);
  CostumeScreen::LoadSliders(0);
  EXPECT_FLOAT_EQ(r->FloatAt(chr::kBoneMorphWeight), 0.33f);
}

TEST_F(CostumeRules, TheDatabaseCheckTakesTheCostumeSetNumberWhenItIsSet) {
  AddPart(3, 1, {{costumetest::kCharacter, 4}});
  SetSlotPartDirect(0, 3, 1);
  for (int c : {4, 5, 6, 7, 8, 9, 10, 11, 29, 30, 31, 32}) SetSlotPartDirect(0, c, 999);
  CharacterRecord* r = GetCharacterSlot(0);
  struct Case {
    int database, costumeSet, ok;
  };
  for (const Case& c : {Case{4, 0, 1}, Case{7, 0, 0}, Case{7, 4, 1}, Case{4, 7, 0}}) {
    SetCharacterDbNumber(0, c.database);
    r->SetInt32At(81, c.costumeSet);
    EXPECT_EQ(CostumeScreen::CheckDatabase(0), c.ok) << c.database << " " << c.costumeSet;
  }
}

TEST_F(CostumeRules, ANewCostumeResetsTheCharacterAndReportsAForeignDatabase) {
  AddPart(3, 0, {{costumetest::kPriority, 1000}});
  AddPart(5, 2);                        // no default: the first entry is taken
  AddPart(11, 6);                       // hair ahoge without a default gets none
  SetSlotPartDirect(0, 11, 6);
  SetCharacterDbNumber(0, 3);
  SetSlotFilePath(0, 1, "somebody.chf");
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  testsupport::MessageBoxScript boxes;
  CostumeScreen::ResetCharacter();
  EXPECT_EQ(GetCharacterDbNumber(0), 0);
  EXPECT_EQ(GetSlotPartDirect(0, 3), 0);
  EXPECT_EQ(GetSlotPartDirect(0, 5), 2);
  EXPECT_EQ(GetSlotPartDirect(0, 11), 999);
  EXPECT_EQ(GetSlotPartDirect(0, 4), 999);  // an empty list: no part
  const CharacterRecord* r = GetCharacterSlot(0);
  EXPECT_FLOAT_EQ(r->FloatAt(88773 + 4), 67.0f / 255.0f);
  EXPECT_FLOAT_EQ(r->FloatAt(88885 + 8), 123.0f / 255.0f);
  EXPECT_FLOAT_EQ(r->FloatAt(1109), 232.0f / 255.0f);
  EXPECT_EQ(r->ByteAt(7970), 48);
  char path[260];
  EXPECT_FALSE(GetSlotFilePath(0, 1, path) && *path);
  EXPECT_EQ(boxes.Count(), 0u);  // the face parts of no character fit database 0

  GetCharacterSlot(0)->SetInt32At(81, 5);  // a costume set of character 5: the parts do not fit
  CostumeScreen::ResetCharacter();
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TitleUtf8(), "データベースが正常に構築できなかった可能性があります");
  EXPECT_EQ(boxes.Last().TextUtf8(), "データベースシステム");
}

}  // namespace
