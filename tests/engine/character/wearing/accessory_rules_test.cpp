// Adding accessories by their rules: full lists, listed parts, layer bits,
// needed parts and family siblings, variations.
#include <gtest/gtest.h>

#include <vector>

#include "engine/character/wearing_rules.h"
#include "wearing_fixture.h"

namespace {

using weartest::AddPart;
using weartest::kSlot;
using weartest::WearingTest;

// Reads the list in its stored order, so the comparisons also check positions.
std::vector<int> Listed(int category) {
  std::vector<int> parts;
  for (int i = 0; i < GetAccessoryCount(kSlot, category); ++i) parts.push_back(GetAccessory(kSlot, category, i));
  return parts;
}

TEST_F(WearingTest, a_full_list_refuses_a_sixth_accessory_but_a_listed_one_takes_its_new_variation) {
  for (int n = 1; n <= 6; ++n) AddPart(24, n, {}, 3);
  for (int n = 1; n <= 5; ++n) ASSERT_EQ(AddAccessory(kSlot, 24, n, 0), 1);
  EXPECT_EQ(AddAccessory(kSlot, 24, 6, 0), 0);
  EXPECT_EQ(Listed(24), (std::vector<int>{1, 2, 3, 4, 5}));
  // Accessory 3 is already listed, so the full list does not matter: it keeps its place at index 2
  // and only its variation changes.
  EXPECT_EQ(AddAccessory(kSlot, 24, 3, 2), 1);
  EXPECT_EQ(Listed(24), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(GetAccessoryVariation(kSlot, 24, 2), 2);
}

TEST_F(WearingTest, a_variation_out_of_range_becomes_0) {
  AddPart(25, 1, {}, 3);
  struct Case { int variation; int stored; };
  // With three variations the valid numbers are 0 to 2. The same part is added each time and its
  // entry at index 0 is overwritten, so the 3 that follows a stored 2 resets it to 0.
  for (const Case& c : {Case{2, 2}, Case{3, 0}, Case{-1, 0}, Case{1, 1}}) {
    ASSERT_EQ(AddAccessory(kSlot, 25, 1, c.variation), 1);
    EXPECT_EQ(GetAccessoryVariation(kSlot, 25, 0), c.stored) << c.variation;
  }
}

TEST_F(WearingTest, overlapping_layer_bits_take_off_every_sharing_accessory_before_appending) {
  AddPart(26, 1, {{5, 0x1}});
  AddPart(26, 2, {{5, 0x8}});
  AddPart(26, 3, {{5, 0x2}});
  AddPart(26, 4, {{5, 0x3}});
  for (int n : {1, 2, 3}) ASSERT_EQ(AddAccessory(kSlot, 26, n, 0), 1);
  // The bits 0x3 overlap 0x1 and 0x2 but not 0x8, so 1 and 3 go, 2 moves up to index 0 and 4 is
  // appended.
  EXPECT_EQ(AddAccessory(kSlot, 26, 4, 0), 1);
  EXPECT_EQ(Listed(26), (std::vector<int>{2, 4}));
  EXPECT_EQ(GetAccessory(kSlot, 26, 2), 999);
}

TEST_F(WearingTest, an_accessory_needing_an_unworn_hair_part_is_swapped_for_its_family_sibling) {
  // Hair accessories 10 and 11 of family 7 need hair parts 5 and 6 of category 8.
  AddPart(23, 10, {{2, 1}, {3, 8}, {4, 5}, {23, 7}});
  AddPart(23, 11, {{2, 1}, {3, 8}, {4, 6}, {23, 7}});
  AddPart(23, 12, {{2, 1}, {3, 8}, {4, 5}});  // no family
  SetSlotPartDirect(kSlot, 8, 6);
  // Part 10 needs hair 5 while hair 6 is worn, so part 11 of the same family goes on in its place.
  EXPECT_EQ(AddAccessory(kSlot, 23, 10, 0), 1);
  EXPECT_EQ(Listed(23), (std::vector<int>{11}));
  EXPECT_EQ(AddAccessory(kSlot, 23, 12, 0), 0);
  SetSlotPartDirect(kSlot, 8, 9);  // neither need is met now
  EXPECT_EQ(AddAccessory(kSlot, 23, 10, 0), 0);
  SetSlotPartDirect(kSlot, 8, 5);
  EXPECT_EQ(AddAccessory(kSlot, 23, 12, 0), 1);
  // Part 11 stays although its hair 6 is no longer worn: adding 12 does not check the needs of
  // parts already listed.
  EXPECT_EQ(Listed(23), (std::vector<int>{11, 12}));
}

TEST_F(WearingTest, invalid_accessory_targets_are_refused) {
  AddPart(24, 1);
  // In turn: a category that is not an accessory list, a bad slot, the number that means no part,
  // and a number past the range.
  EXPECT_EQ(AddAccessory(kSlot, 22, 1, 0), 0);
  EXPECT_EQ(AddAccessory(3, 24, 1, 0), 0);
  EXPECT_EQ(AddAccessory(kSlot, 24, 999, 0), 0);
  EXPECT_EQ(AddAccessory(kSlot, 24, 1000, 0), 0);
  EXPECT_EQ(GetAccessoryCount(kSlot, 24), 0);
}

TEST_F(WearingTest, rebuilding_a_list_applies_the_add_rules_anew) {
  AddPart(27, 1, {{5, 0x1}});
  AddPart(27, 2, {{5, 0x1}});
  AddPart(27, 3);
  // Written directly, as a file may hold it: two parts sharing a layer, a gap.
  SetSlotPart(kSlot, 27, 0, 1);
  SetSlotPart(kSlot, 27, 1, 999);
  SetSlotPart(kSlot, 27, 2, 3);
  SetSlotPart(kSlot, 27, 3, 2);
  // The entries are added again in order. The gap is skipped, and part 2 then pushes out part 1,
  // which shares its layer 0x1.
  RebuildAccessoryList(kSlot, 27);
  EXPECT_EQ(Listed(27), (std::vector<int>{3, 2}));
}

TEST_F(WearingTest, an_accessory_default_wears_the_first_five_of_seven_matches) {
  for (int n = 1; n <= 7; ++n) AddPart(28, n * 2, {{0, 1000}, {6, 4}});
  AddPart(28, 1, {{0, 1000}, {6, 3}});  // another character's
  AddPart(28, 3, {{6, 4}});             // no default marker
  AppendAccessory(kSlot, 28, 1, 0);
  // Part 1, worn before, is dropped first. The result is the last part put on, 10, as 12 and 14 no
  // longer fit.
  EXPECT_EQ(SetDefaultPart(kSlot, 28, 4), 10);
  EXPECT_EQ(Listed(28), (std::vector<int>{2, 4, 6, 8, 10}));
}

}  // namespace
