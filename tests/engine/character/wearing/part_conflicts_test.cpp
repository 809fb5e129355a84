// The clash test between a part and what the slot wears.
#include "engine/character/part_conflicts.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/character/wearing_rules.h"
#include "wearing_fixture.h"

namespace {

using weartest::AddPart;
using weartest::kSlot;
using weartest::WearingTest;

// Costume-mask bits (attribute 8) and accessory-mask bits (attribute 16).
constexpr int kBitInnerTop = 1 << 0;
constexpr int kBitShoes = 1 << 6;
constexpr int kBitOuterTop = 1 << 3;
constexpr int kBitArm = 1 << 2;  // category 25

class ConflictTest : public WearingTest {
 protected:
  // Outer top 30 cares about the inner top and has no compatibility for it.
  void WearClashingOuterTop() {
    AddPart(14, 30, {{8, kBitInnerTop}});
    SetSlotPartDirect(kSlot, 14, 30);
  }
  std::string Snapshot() const {
    const CharacterRecord* r = GetCharacterSlot(kSlot);
    return std::string(reinterpret_cast<const char*>(r->Data()), chr::kRecordBytes);
  }
};

TEST_F(ConflictTest, test_mode_reports_a_clash_and_changes_nothing) {
  WearClashingOuterTop();
  const std::string before = Snapshot();
  EXPECT_EQ(ResolveConflicts(kSlot, 14, 30, 0), 1);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(ResolveConflicts(kSlot, 12, 0, 0), 1);  // seen from the inner top, backwards
  EXPECT_EQ(ResolveConflicts(kSlot, 20, 0, 0), 0);
}

TEST_F(ConflictTest, a_clashing_inner_top_is_made_transparent_and_kept) {
  WearClashingOuterTop();
  EXPECT_EQ(ResolveConflicts(kSlot, 14, 30, 1), 1);
  EXPECT_TRUE(IsPartTransparent(kSlot, 12));
  EXPECT_EQ(GetSlotPartDirect(kSlot, 12), 0);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 14), 30);
  EXPECT_EQ(ResolveConflicts(kSlot, 14, 30, 1), 0);  // nothing left to change
}

TEST_F(ConflictTest, compatibility_bits_decide_whether_a_cared_about_piece_clashes) {
  // Outer bottom 40 cares about shoes; compatibility for shoes is attribute 15.
  AddPart(22, 1, {{5, 0x4}});
  SetSlotPartDirect(kSlot, 22, 1);
  struct Case { int compat; int clashes; };
  for (const Case& c : {Case{0x3, 0}, Case{0x4, 1}, Case{0, 1}}) {
    AddPart(21, 40, {{8, kBitShoes}, {15, c.compat}});
    EXPECT_EQ(ResolveConflicts(kSlot, 21, 40, 0), c.clashes) << c.compat;
  }
  EXPECT_EQ(ResolveConflicts(kSlot, 21, 40, 1), 1);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 22), 999);  // shoes are taken off, not hidden
}

TEST_F(ConflictTest, a_listed_accessory_caring_about_the_category_is_taken_off_backwards) {
  // Body accessory 5 cares about arm accessories (bit of 25) and its
  // compatibility for them (attribute 19) meets arm accessory 9's layer bits.
  AddPart(24, 4);
  AddPart(24, 5, {{16, kBitArm}, {19, 0x10}});
  AddPart(24, 6);
  AddPart(25, 9, {{5, 0x10}});
  AddPart(25, 8, {{5, 0x01}});
  for (int n : {4, 5, 6}) AddAccessory(kSlot, 24, n, 0);
  EXPECT_EQ(ResolveConflicts(kSlot, 25, 8, 0), 0);
  EXPECT_EQ(ResolveConflicts(kSlot, 25, 9, 1), 1);
  EXPECT_EQ(GetAccessoryCount(kSlot, 24), 2);
  EXPECT_EQ(GetAccessory(kSlot, 24, 0), 4);
  EXPECT_EQ(GetAccessory(kSlot, 24, 1), 6);
  // A costume piece caring about the outer top is found the same way.
  AddPart(22, 2, {{8, kBitOuterTop}, {12, 0}});
  SetSlotPartDirect(kSlot, 22, 2);
  AddPart(14, 31);
  EXPECT_EQ(ResolveConflicts(kSlot, 14, 31, 1), 1);
  EXPECT_EQ(GetSlotPartDirect(kSlot, 22), 999);
}

TEST_F(ConflictTest, a_part_never_clashes_with_itself_and_bad_slots_report_nothing) {
  AddPart(24, 5, {{16, 1 << 1}});  // cares about its own category, compat 0
  AddAccessory(kSlot, 24, 5, 0);
  EXPECT_EQ(ResolveConflicts(kSlot, 24, 5, 0), 0);
  EXPECT_EQ(ResolveConflicts(3, 24, 5, 0), 0);
  AddPart(24, 6);
  AddAccessory(kSlot, 24, 6, 0);
  EXPECT_EQ(ResolveConflicts(kSlot, 24, 5, 0), 1);
}

}  // namespace
