// The wearing-rule pass, category defaults and the default costume.
#include "engine/character/wearing_rules.h"

#include <gtest/gtest.h>

#include "wearing_fixture.h"

namespace {

using weartest::AddPart;
using weartest::kSlot;
using weartest::RemovePart;
using weartest::WearingTest;

TEST_F(WearingTest, a_worn_part_missing_from_the_database_is_replaced_by_the_default_of_character_0) {
  AddPart(14, 3, {{0, 1000}, {6, 0}});
  AddPart(14, 2, {{0, 1000}, {6, 5}});  // another character's default
  SetSlotPartDirect(kSlot, 14, 50);     // not in the database
  SetCostumeVariation(kSlot, 14, 4);
  EXPECT_EQ(ApplyWearingRules(kSlot), 1);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 14), 3);
  EXPECT_EQ(GetCostumeVariation(kSlot, 14), 0);
  EXPECT_EQ(GetSlotReplacedFlag(kSlot, 1), 1);
  EXPECT_EQ(GetSlotReplacedFlag(kSlot, 0), 0);

  SetSlotPartDirect(kSlot, 9, 60);  // a hair part without any default
  EXPECT_EQ(ApplyWearingRules(kSlot), 1);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 9), 999);
  EXPECT_EQ(GetSlotReplacedFlag(kSlot, 0), 1);
}

TEST_F(WearingTest, a_slot_is_invalid_without_inner_wear_or_with_the_database_index_999) {
  EXPECT_EQ(ApplyWearingRules(kSlot), 1);
  RemovePart(20, 0);
  EXPECT_EQ(ApplyWearingRules(kSlot), 0);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 20), 999);
  AddPart(20, 4);  // without the default marker: still the first existing part
  EXPECT_EQ(ApplyWearingRules(kSlot), 1);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 20), 4);

  GetCharacterSlot(kSlot)->SetInt32At(chr::kPartsDbIndex, 999);
  EXPECT_EQ(HasNullData(kSlot), 1);
  EXPECT_EQ(ApplyWearingRules(kSlot), 0);
  EXPECT_EQ(ApplyWearingRules(3), 0);
}

TEST_F(WearingTest, an_outer_set_clears_outer_top_and_bottom) {
  for (int c : {14, 15, 21}) AddPart(c, 1);
  SetSlotPartDirect(kSlot, 14, 1);
  SetSlotPartDirect(kSlot, 21, 1);
  SetSlotPartDirect(kSlot, 15, 1);
  EXPECT_EQ(ApplyWearingRules(kSlot), 1);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 14), 999);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 21), 999);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 15), 1);
}

TEST_F(WearingTest, the_rules_take_off_clashing_pieces_and_only_read_the_five_accessory_entries) {
  // Hair accessory 7 would throw the shoes off; it is stored only as the first
  // variation word after the five entries of a full list.
  AddPart(23, 7, {{8, 1 << 6}});
  for (int n = 1; n <= 5; ++n) AddPart(23, n, {}, 10);
  for (int n = 1; n <= 5; ++n) ASSERT_EQ(AddAccessory(kSlot, 23, n, n == 1 ? 7 : 0), 1);
  AddPart(22, 2);
  SetSlotPartDirect(kSlot, 22, 2);
  EXPECT_EQ(ApplyWearingRules(kSlot), 1);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 22), 2);
  EXPECT_EQ(GetAccessoryCount(kSlot, 23), 5);

  // Shoes 3 cannot go with any outer bottom: the outer bottom stays, the shoes go.
  AddPart(21, 1);
  AddPart(22, 3, {{8, 1 << 5}});
  SetSlotPartDirect(kSlot, 21, 1);
  SetSlotPartDirect(kSlot, 22, 3);
  EXPECT_EQ(ApplyWearingRules(kSlot), 1);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 21), 1);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 22), 999);
}

TEST_F(WearingTest, category_defaults_follow_the_character_and_inner_wear_falls_back_to_its_first_part) {
  AddPart(12, 5, {{6, 3}});
  AddPart(12, 8, {{6, 3}});
  AddPart(13, 2, {{0, 1000}, {6, 3}});
  AddPart(3, 6, {{0, 1000}, {6, 3}});
  SetCostumeVariation(kSlot, 13, 2);
  EXPECT_EQ(SetDefaultPart(kSlot, 12, 3), 5);  // no default: the character's first part
  EXPECT_EQ(GetSlotPartDirect(kSlot, 12), 5);
  EXPECT_EQ(SetDefaultPart(kSlot, 13, 3), 2);
  EXPECT_EQ(GetCostumeVariation(kSlot, 13), 0);
  EXPECT_EQ(SetDefaultPart(kSlot, 3, 3), 6);
  EXPECT_EQ(GetSlotPart(kSlot, 3, 0, false), 6);
  EXPECT_EQ(SetDefaultPart(kSlot, 14, 3), 999);
  EXPECT_EQ(SetDefaultPart(kSlot, 20, 9), 999);  // nothing of character 9
  EXPECT_EQ(GetSlotPartDirect(kSlot, 20), 999);
  EXPECT_EQ(SetFirstPartOf(kSlot, 12, 3), 5);
  EXPECT_EQ(SetFirstPartOf(kSlot, 14, 3), 999);
  EXPECT_EQ(SetDefaultPart(4, 12, 3), 999);
}

class DefaultCostumeTest : public WearingTest {
 protected:
  void SetUp() override {
    WearingTest::SetUp();
    AddPart(12, 9, {{0, 1000}, {6, 5}});  // the costume character's inner top
    AddPart(14, 40, {{0, 1000}, {6, 2}});  // only the character has an outer top
    AddPart(20, 3, {{0, 1000}, {6, 2}});
    AddPart(21, 6, {{0, 1000}, {6, 2}});
    AddPart(22, 7, {{0, 1000}, {6, 2}, {8, 1 << 5}});  // clashes with the outer bottom
  }
};

TEST_F(DefaultCostumeTest, the_costume_character_is_tried_first_then_the_character_then_the_rules_apply) {
  SetCostumeCharacterNumber(kSlot, 5);
  SetSlotFilePath(kSlot, 2, "costume.drf");
  SetSlotPartDirect(kSlot, 15, 1);
  EXPECT_EQ(LoadDefaultCostume(kSlot, 2), 0);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 12), 9);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 14), 40);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 20), 3);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 21), 6);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 15), 999);  // the default costume block has no set
  EXPECT_EQ(GetSlotPartDirect(kSlot, 22), 999);  // taken off by the rules
  char path[260];
  GetSlotFilePath(kSlot, 2, path);
  EXPECT_STREQ(path, "");
}

TEST_F(DefaultCostumeTest, a_record_keeping_its_costume_is_left_alone) {
  SetKeepCostume(kSlot, 1);
  SetSlotPartDirect(kSlot, 14, 77);
  EXPECT_EQ(LoadDefaultCostume(kSlot, 2), 0);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 14), 77);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 12), 0);
}

TEST_F(WearingTest, transparency_is_released_once_the_clashing_piece_is_gone) {
  AddPart(14, 30, {{8, 1 << 0}});
  SetSlotPartDirect(kSlot, 14, 30);
  ASSERT_EQ(ApplyWearingRules(kSlot), 1);
  ASSERT_TRUE(IsPartTransparent(kSlot, 12));
  ReleaseTransparency(kSlot);
  EXPECT_TRUE(IsPartTransparent(kSlot, 12));  // the outer top still clashes
  SetSlotPartDirect(kSlot, 14, 999);
  SetPartTransparent(kSlot, 20);
  ReleaseTransparency(kSlot);
  EXPECT_FALSE(IsPartTransparent(kSlot, 12));
  EXPECT_FALSE(IsPartTransparent(kSlot, 20));
}

}  // namespace
