// Reading and changing what a slot wears, field by field.
#include "engine/character/part_slots.h"

#include <gtest/gtest.h>

#include "wearing_fixture.h"

namespace {

using weartest::AddPart;
using weartest::kSlot;
using weartest::WearingTest;

// The last argument of GetSlotPart picks the view. With true, a piece covered by a set reads 999:
// set 15 hides 14 and 21, and set 13 hides 12 and 20. With false, or through GetSlotPartDirect,
// the stored number comes back, so hiding a piece never overwrites it.
TEST_F(WearingTest, sets_hide_the_pieces_they_replace_only_in_the_effective_view) {
  SetSlotPartDirect(kSlot, 12, 5);
  SetSlotPartDirect(kSlot, 20, 6);
  SetSlotPartDirect(kSlot, 14, 7);
  SetSlotPartDirect(kSlot, 21, 8);
  SetSlotPartDirect(kSlot, 15, 30);
  EXPECT_EQ(GetSlotPart(kSlot, 14, 0, true), 999);
  EXPECT_EQ(GetSlotPart(kSlot, 21, 0, true), 999);
  EXPECT_EQ(GetSlotPart(kSlot, 14, 0, false), 7);
  EXPECT_EQ(GetSlotPart(kSlot, 18, 0, false), 7);  // 18 names the outer top too
  EXPECT_EQ(GetSlotPart(kSlot, 12, 0, true), 5);   // no inner set yet
  // Alias 17 writes the same field as category 13, which the direct read of 13 below confirms.
  SetSlotPart(kSlot, 17, 0, 31);                   // inner set through its alias
  EXPECT_EQ(GetSlotPartDirect(kSlot, 13), 31);
  EXPECT_EQ(GetSlotPart(kSlot, 12, 0, true), 999);
  EXPECT_EQ(GetSlotPart(kSlot, 20, 0, true), 999);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 12), 5);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 20), 6);
}

// Refused reads and writes both return 999, while an accepted write returns the number it stored,
// as entry 19 of category 3 does with 4.
TEST_F(WearingTest, invalid_slots_and_targets_read_999_and_store_nothing) {
  EXPECT_EQ(GetSlotPart(3, 12, 0, false), 999);
  EXPECT_EQ(GetSlotPart(-1, 12, 0, false), 999);
  EXPECT_EQ(SetSlotPart(3, 12, 0, 4), 999);
  EXPECT_EQ(SetSlotPart(kSlot, 0, 0, 4), 999);     // the parts-database index is not a worn part
  // Still 0, so the refused write of 4 did not reach the field.
  EXPECT_EQ(GetSlotPartDirect(kSlot, 0), 0);
  EXPECT_EQ(SetSlotPart(kSlot, 3, 20, 4), 999);    // face slots are 0..19
  EXPECT_EQ(SetSlotPart(kSlot, 23, 5, 4), 999);    // accessory entries are 0..4
  EXPECT_EQ(SetSlotPart(kSlot, 1, 0, 4), 999);
  EXPECT_EQ(SetSlotPart(kSlot, 3, 19, 4), 4);
  EXPECT_EQ(GetSlotPart(kSlot, 3, 19, false), 4);
  // Entry 0 keeps the 999 the fixture gave it, so writing entry 19 touched no other face entry.
  EXPECT_EQ(GetSlotPart(kSlot, 3, 0, false), 999);
  EXPECT_EQ(GetAccessoryCount(kSlot, 12), 0);
  EXPECT_EQ(GetCostumeVariation(kSlot, 23), 0);
  // The variation goes in through 16 and comes out through 12, so both name one field.
  SetCostumeVariation(kSlot, 16, 3);
  EXPECT_EQ(GetCostumeVariation(kSlot, 12), 3);
}

TEST_F(WearingTest, removing_an_accessory_moves_later_entries_up) {
  // part - 3 gives parts 4, 5 and 6 the variations 1, 2 and 3, so a number that moved without its
  // variation would show.
  for (int part : {4, 5, 6}) ASSERT_TRUE(AppendAccessory(kSlot, 24, part, part - 3));
  // Three entries use indices 0 to 2, so 3 is the first one past the end; nothing is removed there
  // or at -1.
  EXPECT_EQ(RemoveAccessory(kSlot, 24, 3), 0);
  EXPECT_EQ(RemoveAccessory(kSlot, 24, -1), 0);
  EXPECT_EQ(RemoveAccessory(kSlot, 24, 0), 1);
  EXPECT_EQ(GetAccessoryCount(kSlot, 24), 2);
  // Part 5 arrives from entry 1 together with its variation 2, and the vacated last entry reads as
  // 999 with variation 0.
  EXPECT_EQ(GetAccessory(kSlot, 24, 0), 5);
  EXPECT_EQ(GetAccessoryVariation(kSlot, 24, 0), 2);
  EXPECT_EQ(GetAccessory(kSlot, 24, 1), 6);
  EXPECT_EQ(GetAccessory(kSlot, 24, 2), 999);
  EXPECT_EQ(GetAccessoryVariation(kSlot, 24, 2), 0);
  EXPECT_EQ(FindAccessory(kSlot, 24, 6), 1);
  EXPECT_EQ(FindAccessory(kSlot, 24, 4), -1);
}

TEST_F(WearingTest, worn_items_count_inner_wear_always_and_listed_accessories) {
  // The fixture dresses the slot in inner top and bottom only. Below, the set, the shoes and one
  // accessory in each of two lists add four, which makes 6.
  EXPECT_EQ(CountWornCostumeItems(kSlot), 2);
  SetSlotPartDirect(kSlot, 15, 3);
  SetSlotPartDirect(kSlot, 22, 4);
  AppendAccessory(kSlot, 23, 1, 0);
  AppendAccessory(kSlot, 28, 2, 0);
  EXPECT_EQ(CountWornCostumeItems(kSlot), 6);
  EXPECT_EQ(CountWornCostumeItems(5), 0);
}

TEST_F(WearingTest, inner_wear_is_missing_when_empty_or_not_in_the_database) {
  EXPECT_EQ(IsInnerWearMissing(kSlot), 0);
  SetSlotPartDirect(kSlot, 20, 7);  // not in the database
  EXPECT_EQ(IsInnerWearMissing(kSlot), 1);
  AddPart(20, 7);
  EXPECT_EQ(IsInnerWearMissing(kSlot), 0);
  // Part 20/7 is registered by now, so the empty inner top alone makes the result 1.
  SetSlotPartDirect(kSlot, 12, 999);
  EXPECT_EQ(IsInnerWearMissing(kSlot), 1);
}

TEST_F(WearingTest, replaced_flags_are_kept_per_slot_and_index) {
  SetSlotReplacedFlag(1, 1, 1);
  EXPECT_EQ(GetSlotReplacedFlag(1, 1), 1);
  EXPECT_EQ(GetSlotReplacedFlag(1, 0), 0);
  EXPECT_EQ(GetSlotReplacedFlag(0, 1), 0);
  // Only flag indices 0 and 1 exist: a write to index 2 is dropped, and slot 3 reads 0.
  SetSlotReplacedFlag(1, 2, 1);
  EXPECT_EQ(GetSlotReplacedFlag(1, 2), 0);
  EXPECT_EQ(GetSlotReplacedFlag(3, 0), 0);
}

}  // namespace
