// Wearing and removing parts from the thumbnail cells: accessory places,
// costume pieces that push others off, the question and its byte-exact undo,
// dependent accessories and their message, and the upkeep around files.
#include "editors/wearing/part_selection.h"

#include <gtest/gtest.h>

#include <vector>

#include "editors/edit_screen/edit_screen.h"
#include "engine/character/character_slots.h"
#include "engine/character/part_slots.h"
#include "engine/character/parts_database.h"
#include "platform/os/cp932.h"
#include "tests/pindle/rules/rules_fixture.h"

namespace {

using namespace rulestest;

// Asks whether it is all right that accessories or costume pieces worn in the same place come off
// by themselves.
constexpr const char* kQuestion = "同じ場所に付けられる複数のアクセサリや衣装などが自動で外されますがかまいませんか？";

// Slot 0's list in stored order, oldest first. The order is part of what the tests check, since
// the oldest accessory is the one that makes room.
std::vector<int> Accessories(int category) {
  std::vector<int> parts;
  for (int i = 0; i < GetAccessoryCount(0, category); ++i) parts.push_back(GetAccessory(0, category, i));
  return parts;
}

// Emptying the list first makes it hold exactly these parts, and the first one given counts as the
// oldest.
void WearAccessories(int category, const std::vector<int>& parts) {
  ClearAccessoryList(0, category);
  for (int p : parts) AppendAccessory(0, category, p, 0);
}

class PartSelection : public RulesTest {
 protected:
  PartSelection() {
    // A bare character: nothing worn but the inner top and bottom.
    for (int c : {3, 4, 5, 6, 7, 8, 9, 10, 11, 29, 30, 31, 32}) SetSlotPart(0, c, 0, 999);
    // Part 1 of the inner top (12) and inner bottom (20) has priority 2 against 1, so it heads its
    // list; the inner wear tests count on that.
    for (int c : {12, 20}) {
      AddPart(c, 1, {{kPriority, 2}});
      AddPart(c, 2, {{kPriority, 1}});
      SetSlotPart(0, c, 0, 1);
    }
    // One plain part each for inner set (13), outer top (14), outer set (15), outer bottom (21)
    // and shoes (22), added but not worn; 999 in a slot means empty.
    for (int c : {13, 14, 15, 21, 22}) AddPart(c, 1);
  }
};

TEST_F(PartSelection, ASixthAccessoryTakesThePlaceOfTheOldestWithoutAQuestion) {
  for (int p = 1; p <= 6; ++p) AddPart(23, p, {{kPriority, 10 - p}});
  WearAccessories(23, {1, 2, 3, 4, 5});
  ShowList(23);
  EXPECT_TRUE(EditScreen::SelectPart(CellOf(6)));
  // Five is the most the category holds: 6 goes in at the end and 1, the oldest, drops out.
  EXPECT_EQ(Accessories(23), (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(boxes.Count(), 0u);
  // An accessory already worn changes nothing.
  ShowList(23);
  EXPECT_FALSE(EditScreen::SelectPart(CellOf(4)));
  EXPECT_EQ(Accessories(23), (std::vector<int>{2, 3, 4, 5, 6}));
}

TEST_F(PartSelection, WhenTheNewAccessoryPushesOthersOffTheOldestReturnsInFrontAndNoUndoesEveryByte) {
  for (int p = 1; p <= 5; ++p) AddPart(23, p, {{kPriority, 10 - p}});
  SetPartAttribute(GetPartRecord(0, 23, 3), kLayerBits, 16);
  // Part 7 cannot be worn with layer 16 of its own category nor with any body accessory.
  AddPart(23, 7, {{kPriority, 1}, {kAccessoryCares, 0b11}, {17, 16}, {18, 0}});
  AddPart(24, 1);
  WearAccessories(23, {1, 2, 3, 4, 5});
  WearAccessories(24, {1});
  const CharacterRecord before = Snapshot();

  boxes.Answer(os::IDNO);
  ShowList(23);
  EXPECT_FALSE(EditScreen::SelectPart(CellOf(7)));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TextUtf8(), kQuestion);
  EXPECT_EQ(boxes.Last().TitleUtf8(), "Tevora -ピンドル-");
  EXPECT_EQ(boxes.Last().flags, os::MB_YESNO | os::MB_ICONWARNING);
  EXPECT_TRUE(SameRecord(before));

  boxes.Answer(os::IDYES);
  ShowList(23);
  EXPECT_TRUE(EditScreen::SelectPart(CellOf(7)));
  // Adding 7 to five worn parts first costs 1, the oldest. The rules of 7 then take off 3, whose
  // layer bit is 16, and the freed place goes back to 1 at the front: 1, 2, 4, 5, 7.
  EXPECT_EQ(Accessories(23), (std::vector<int>{1, 2, 4, 5, 7}));
  EXPECT_EQ(Accessories(24), std::vector<int>{});
}

TEST_F(PartSelection, CostumePiecesTakeOffThePiecesTheyReplace) {
  AddPart(14, 2, {{kCostumeCares, 0b1100000}});  // an outer top that goes with no outer bottom or shoes
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> worn;
    int category, part;
    std::vector<std::pair<int, int>> after;
    bool asked;
  };
  // Whether the question comes is not just a matter of how many pieces go: the inner set asks on
  // its own, the outer set gives way silently, and outer top 2 asks when it takes off both 21 and
  // 22 but not for the shoes alone.
  const Case cases[] = {
      {"outer set over outer top and bottom", {{14, 1}, {21, 1}}, 15, 1, {{15, 1}, {14, 999}, {21, 999}}, true},
      {"inner top over the inner set", {{13, 1}}, 12, 2, {{12, 2}, {13, 999}}, true},
      {"inner bottom over the inner set", {{13, 1}}, 20, 2, {{20, 2}, {13, 999}}, true},
      {"outer top over the outer set", {{15, 1}}, 14, 1, {{14, 1}, {15, 999}}, false},
      {"outer bottom over the outer set", {{15, 1}}, 21, 1, {{21, 1}, {15, 999}}, false},
      {"shoes onto nothing", {}, 22, 1, {{22, 1}}, false},
      {"an outer top whose rules take the shoes off", {{22, 1}}, 14, 2, {{14, 2}, {22, 999}}, false},
      {"an outer top whose rules take two off", {{21, 1}, {22, 1}}, 14, 2, {{14, 2}, {21, 999}, {22, 999}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The inner top and bottom, 12 and 20, are not put back here, so a case starts with what the
    // earlier ones left there. The second case can choose inner top 2 because no case before it
    // has.
    for (int category : {13, 14, 15, 21, 22}) SetSlotPart(0, category, 0, 999);
    for (auto [category, part] : c.worn) SetSlotPart(0, category, 0, part);
    const CharacterRecord before = Snapshot();
    const size_t shown = boxes.Count();
    if (c.asked) {
      boxes.Answer(os::IDNO);
      ShowList(c.category);
      EXPECT_FALSE(EditScreen::SelectPart(CellOf(c.part)));
      EXPECT_EQ(boxes.Count(), shown + 1);
      EXPECT_TRUE(SameRecord(before));
      boxes.Answer(os::IDYES);
    }
    ShowList(c.category);
    EXPECT_TRUE(EditScreen::SelectPart(CellOf(c.part)));
    // Boxes are counted over the whole test, so each case compares with its own start: two when
    // asked, one refused and one accepted, and none otherwise.
    EXPECT_EQ(boxes.Count(), shown + (c.asked ? 2 : 0));
    for (auto [category, part] : c.after) EXPECT_EQ(GetSlotPartDirect(0, category), part) << category;
    // Choosing it again changes nothing.
    ShowList(c.category);
    EXPECT_FALSE(EditScreen::SelectPart(CellOf(c.part)));
  }
}

TEST_F(PartSelection, RightClicksTakeOffOnlyWhatMayBeTakenOff) {
  AddPart(14, 1);
  AddPart(11, 1);
  AddPart(3, 1);
  for (int p = 1; p <= 3; ++p) AddPart(25, p, {{kPriority, 10 - p}});
  SetSlotPart(0, 14, 0, 1);
  SetSlotPart(0, 11, 0, 1);
  SetSlotPart(0, 3, 0, 1);
  WearAccessories(25, {1, 2, 3});
  struct Case {
    const char* what;
    int category, part;
    bool changes;
    int after;  // the category's part afterwards
  };
  // Inner wear and eyes have to stay, while the outer top and the ahoge may go and leave 999. In
  // the last row part 2 is clicked while 1 is worn, so nothing comes off.
  const Case cases[] = {
      {"inner top", 12, 1, false, 1},  {"inner bottom", 20, 1, false, 1}, {"outer top", 14, 1, true, 999},
      {"ahoge", 11, 1, true, 999},      {"eye", 3, 1, false, 1},          {"not worn", 12, 2, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShowList(c.category);
    EXPECT_EQ(EditScreen::RemovePart(CellOf(c.part)), c.changes);
    EXPECT_EQ(GetSlotPartDirect(0, c.category), c.after);
  }
  ShowList(25);
  EXPECT_TRUE(EditScreen::RemovePart(CellOf(2)));
  EXPECT_EQ(Accessories(25), (std::vector<int>{1, 3}));
  EXPECT_EQ(boxes.Count(), 0u);
  // Empty cells and no list on screen do nothing.
  EXPECT_FALSE(EditScreen::RemovePart(7));
  EXPECT_FALSE(EditScreen::SelectPart(7));
  EditScreen::State().currentList = -1;
  EXPECT_FALSE(EditScreen::SelectPart(0));
  EXPECT_FALSE(EditScreen::RemovePart(0));
}

TEST_F(PartSelection, FaceAndHairPartsAreWornWithoutAQuestion) {
  AddPart(8, 4);
  AddPart(8, 5);
  SetSlotPart(0, 8, 0, 4);
  ShowList(8);
  EXPECT_FALSE(EditScreen::SelectPart(CellOf(4)));
  EXPECT_TRUE(EditScreen::SelectPart(CellOf(5)));
  EXPECT_EQ(GetSlotPartDirect(0, 8), 5);
  EXPECT_EQ(boxes.Count(), 0u);
}

// Accessories that depend on another part. Hair 3 is worn, so a variant that needs hair 1, 2 or 6
// is refused, and the names given here, or their lack, decide what the message says.
class Requirements : public PartSelection {
 protected:
  Requirements() {
    // The database text is CP932 while the tests compare UTF-8, so a Japanese name is converted on
    // its way in.
    AddPart(8, 1, {}, os::Utf8ToCp932("ツインテール").c_str());
    AddPart(8, 2, {}, "Pony");
    AddPart(8, 3);  // worn, nameless
    AddPart(8, 6);  // nameless
    AddPart(3, 1, {}, "Round eyes");
    SetSlotPart(0, 8, 0, 3);
  }
  // A dependent accessory of group g needing (dc, dp).
  static void Dependent(int part, int group, int dc, int dp) {
    // Variants with the same group number stand for one accessory with alternative needs: meeting
    // one of them is enough.
    AddPart(23, part, {{kDependent, 1}, {kDependedCategory, dc}, {kDependedPart, dp}, {kGroup, group}});
  }
  // Clicks the group's placeholder; the message shown, "" when none.
  std::string Refused(int part) {
    ShowList(23);
    const size_t shown = boxes.Count();
    EXPECT_FALSE(EditScreen::SelectPart(CellOf(part)));
    EXPECT_EQ(Accessories(23), std::vector<int>{});
    return boxes.Count() == shown ? "" : boxes.Last().TextUtf8();
  }
};

TEST_F(Requirements, OneHairstyleNamesIt) {
  Dependent(10, 5, 8, 1);
  EXPECT_EQ(Refused(10), "このパーツを選択するには\nツインテール\nの髪型のキャラクターである必要があります");
  EXPECT_EQ(boxes.Last().flags, os::MB_OK);
}

TEST_F(Requirements, SeveralHairstylesAreListedOnePerLine) {
  Dependent(10, 5, 8, 1);
  Dependent(11, 5, 8, 2);
  // Both variants are in group 5, so clicking 10 lists the need of 11 too, in the order they were
  // added.
  EXPECT_EQ(Refused(10), "このパーツを選択するには\nツインテール\nPony\nのいずれかの髪型のキャラクターである必要があります");
}

TEST_F(Requirements, ADependencyOnAnotherPartUsesThePartForm) {
  Dependent(10, 5, 3, 1);
  EXPECT_EQ(Refused(10), "このパーツを選択するには\nRound eyes\nのパーツのキャラクターである必要があります");
  // A hairstyle joining the group does not bring back the hairstyle wording: the eye part keeps
  // the message in its general form.
  Dependent(11, 5, 8, 2);
  EXPECT_EQ(Refused(10), "このパーツを選択するには\nRound eyes\nPony\nのいずれかのパーツのキャラクターである必要があります");
}

TEST_F(Requirements, NamelessVariantsRefuseWithoutABox) {
  Dependent(10, 5, 8, 6);
  EXPECT_EQ(Refused(10), "");
}

TEST_F(Requirements, ManyNamedVariantsMakeOneLongMessage) {
  for (int i = 0; i < 200; ++i) {
    AddPart(9, 100 + i, {}, "A rather long hairstyle name for the list");
    Dependent(100 + i, 7, 9, 100 + i);
  }
  const std::string text = Refused(100);
  // Each name has 41 characters and a line break after it, so the list alone takes 200 * 42 = 8400
  // bytes; a text cut short would fail here.
  EXPECT_GT(text.size(), 200u * 42);
  EXPECT_NE(text.find("のいずれかの髪型"), std::string::npos);
}

TEST_F(Requirements, TheVariantOfTheWornHairstyleCanBeChosen) {
  Dependent(10, 5, 8, 1);
  Dependent(11, 5, 8, 3);
  ShowList(23);
  ASSERT_EQ(CellOf(10), -1);  // only the satisfied variant is listed
  EXPECT_TRUE(EditScreen::SelectPart(CellOf(11)));
  EXPECT_EQ(Accessories(23), std::vector<int>{11});
}

TEST_F(PartSelection, TheRulesCarryTheTitleTheProgramSets) {
  EditScreen::SetEditorTitle("Tevora -オストラ-");
  SetSlotPart(0, 13, 0, 1);
  boxes.Answer(os::IDNO);
  ShowList(12);
  EditScreen::SelectPart(CellOf(2));
  EXPECT_EQ(boxes.Last().TitleUtf8(), "Tevora -オストラ-");
  // The title outlives this test, so the one the question test expects is put back.
  EditScreen::SetEditorTitle("Tevora -ピンドル-");
}

TEST_F(PartSelection, InnerWearIsGivenFromTheFirstListEntries) {
  SetSlotPart(0, 12, 0, 999);
  SetSlotPart(0, 20, 0, 7);  // a part the database lacks
  // The outer set is worn along with an outer top and an outer bottom, a mix that must not last:
  // the two single pieces come off.
  SetSlotPart(0, 15, 0, 1);
  SetSlotPart(0, 14, 0, 1);
  SetSlotPart(0, 21, 0, 1);
  // The lists have to be built before the call, which takes the inner wear from their first
  // entries.
  RebuildAllPartLists(0);
  EditScreen::EnsureInnerWear(0);
  EXPECT_EQ(GetSlotPartDirect(0, 12), 1);  // highest priority first
  EXPECT_EQ(GetSlotPartDirect(0, 20), 1);
  EXPECT_EQ(GetSlotPartDirect(0, 14), 999);
  EXPECT_EQ(GetSlotPartDirect(0, 21), 999);
  EXPECT_EQ(EditScreen::State().lists[12].entries[0].worn, 1);  // lists rebuilt
}

TEST_F(PartSelection, ANewCostumeWearsTheCharactersDefaults) {
  // Priority 1000 marks a default here: shoes 3 and accessories 1 and 3 are put on, while
  // accessory 2 with priority 5 goes although it was worn.
  AddPart(22, 3, {{kPriority, 1000}});
  AddPart(26, 1, {{kPriority, 1000}});
  AddPart(26, 2, {{kPriority, 5}});
  AddPart(26, 3, {{kPriority, 1000}});
  SetSlotPart(0, 12, 0, 999);
  SetSlotPart(0, 20, 0, 999);
  SetSlotPart(0, 14, 0, 1);
  SetCostumeVariation(0, 14, 3);
  WearAccessories(26, {2});
  EditScreen::NewCostume();
  EXPECT_EQ(GetSlotPartDirect(0, 22), 3);
  EXPECT_EQ(GetSlotPartDirect(0, 14), 999);  // no default
  EXPECT_EQ(GetCostumeVariation(0, 14), 0);
  // No inner wear has priority 1000, but it may not be missing, so the first list entry, part 1,
  // steps in.
  EXPECT_EQ(GetSlotPartDirect(0, 12), 1);
  EXPECT_EQ(GetSlotPartDirect(0, 20), 1);
  EXPECT_EQ(Accessories(26), (std::vector<int>{1, 3}));
}

TEST_F(PartSelection, FaceSlotsArePreparedForSaving) {
  CharacterRecord* r = GetCharacterSlot(0);
  const size_t s0 = chr::FaceSlot(0);
  r->SetInt32At(s0 + chr::kFaceEye, 11);
  r->SetInt32At(s0 + chr::kFaceEyebrow, 12);
  r->SetInt32At(s0 + chr::kFaceCheek, 13);
  r->SetInt32At(s0 + chr::kFaceMouth, 14);
  r->SetInt32At(s0 + 20, 9);
  r->SetInt32At(chr::FaceSlot(2) + chr::kFaceCheek, 42);
  r->SetInt32At(chr::FaceSlot(5), 0);
  PrepareCharacterForSave();
  EXPECT_EQ(r->Int32At(s0), 1);
  EXPECT_EQ(r->Int32At(s0 + chr::kFaceCheek), 999);
  for (int off : {20, 28, 36, 44}) EXPECT_EQ(r->Int32At(s0 + off), 0);
  // Slots 1 to 4 take eye, eyebrow and mouth from slot 0 and carry their own number at the four
  // offsets, so slot 3 reads 3 in each.
  for (int i = 1; i <= 4; ++i) {
    const size_t s = chr::FaceSlot(i);
    EXPECT_EQ(r->Int32At(s), 1);
    EXPECT_EQ(r->Int32At(s + chr::kFaceEye), 11);
    EXPECT_EQ(r->Int32At(s + chr::kFaceEyebrow), 12);
    EXPECT_EQ(r->Int32At(s + chr::kFaceMouth), 14);
    for (int off : {20, 28, 36, 44}) EXPECT_EQ(r->Int32At(s + off), i);
  }
  EXPECT_EQ(r->Int32At(chr::FaceSlot(2) + chr::kFaceCheek), 42);  // cheeks stay
  EXPECT_EQ(r->Int32At(chr::FaceSlot(5)), 0);                       // slot 5 untouched
}

TEST_F(PartSelection, TheDatabaseCheckRefusesMissingPartsAndPartsOfAnotherCharacter) {
  AddPart(3, 1);
  // This part belongs to character 4, the eye part above to character 0, so while both are worn
  // one is out of place under either number.
  AddPart(6, 1, {{kCharacter, 4}});
  EXPECT_TRUE(EditScreen::CheckDatabase(0));  // nothing chosen
  SetSlotPart(0, 3, 0, 1);
  EXPECT_TRUE(EditScreen::CheckDatabase(0));
  SetSlotPart(0, 6, 0, 1);
  EXPECT_FALSE(EditScreen::CheckDatabase(0));
  SetCharacterDbNumber(0, 4);
  EXPECT_FALSE(EditScreen::CheckDatabase(0));  // the eye is of character 0
  SetSlotPart(0, 3, 0, 999);
  // With the eye gone the rest passes for character 4; the fixture's inner wear does not make the
  // check fail.
  EXPECT_TRUE(EditScreen::CheckDatabase(0));
  SetSlotPart(0, 10, 0, 5);  // missing
  EXPECT_FALSE(EditScreen::CheckDatabase(0));

  EditScreen::ShowDatabaseWarning();
  EXPECT_EQ(boxes.Last().TextUtf8(), "データベースシステム");
  EXPECT_EQ(boxes.Last().TitleUtf8(), "データベースが正常に構築できなかった可能性があります");
}

}  // namespace
