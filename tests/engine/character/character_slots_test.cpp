/*
 * Exercises the table of three character records and the file path and time kept beside it.
 * Setters write into a record at fixed offsets, and the tests read the result back both through
 * the matching getter and through the raw record from GetCharacterSlot. The table is shared by the
 * whole process, so the fixture resets it before each test. Slot, category and index arguments
 * outside their range are expected to change nothing and to yield a neutral value.
 */
#include "engine/character/character_slots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/os/cp932.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_home.h"

namespace {

using namespace chr;

class CharacterSlots : public ::testing::Test {
 protected:
  // Without this reset, names and part numbers set by one test would still be in the slots for the
  // next.
  void SetUp() override { ResetCharacterSlots(); }
};

TEST_F(CharacterSlots, name_setter_keeps_63_bytes_and_a_terminating_zero) {
  const std::string seventy(70, 'x');
  SetCharacterName(1, seventy.c_str());
  EXPECT_EQ(std::string(GetCharacterName(1)), seventy.substr(0, 63));
  EXPECT_EQ(GetCharacterSlot(1)->ByteAt(kName + 63), 0);

  // A shorter name must clear the rest of the field, not just end it: otherwise the bytes after
  // "ab" and its zero would still hold 'x' from the long name.
  SetCharacterName(1, "ab");
  EXPECT_STREQ(GetCharacterName(1), "ab");
  for (size_t i = 2; i < kNameBytes; ++i) EXPECT_EQ(GetCharacterSlot(1)->ByteAt(kName + i), 0) << i;
}

TEST_F(CharacterSlots, a_slot_outside_0_to_2_reads_zero_or_999_and_ignores_writes) {
  // Covers one below the range, one above it and a far value.
  for (int bad : {-1, 3, 1000}) {
    SetCharacterDbNumber(bad, 5);
    SetCharacterName(bad, "x");
    SetBoneMorphWeight(bad, 50);
    SetSlotFileTime(bad, 1, 77);
    EXPECT_EQ(GetCharacterSlot(bad), nullptr);
    EXPECT_EQ(GetCharacterDbNumber(bad), 0);
    EXPECT_EQ(GetCharacterName(bad), nullptr);
    EXPECT_EQ(GetCostumeCharacterNumber(bad), 0);
    EXPECT_EQ(GetKeepCostume(bad), 0);
    EXPECT_EQ(GetBoneMorphWeight(bad), 0);
    EXPECT_EQ(GetCharacterFlagByte(bad), 0);
    // Part getters answer 999 instead of zero because zero is a stored part number: a default
    // record holds it for categories 12 and 20.
    EXPECT_EQ(GetCharacterPartNumber(bad, 3, 0, false), 999);
    EXPECT_EQ(GetCharacterAccessoryPart(bad, 23, 0), 999);
    EXPECT_EQ(GetSlotFileTime(bad, 1), 0u);
    EXPECT_FALSE(IsSameCharacter(bad, GetCharacterSlot(0)));
  }
  // Shows that the refused writes did not land in a valid slot through clamping or wrapping of the
  // index.
  for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(GetCharacterDbNumber(slot), 0);
}

TEST_F(CharacterSlots, header_fields_land_at_their_offsets) {
  SetCharacterDbNumber(2, 17);
  SetCostumeCharacterNumber(2, 4);
  SetKeepCostume(2, 1);
  SetCharacterFlag(2, 1, true);
  SetCharacterFlag(2, 5, true);  // only bits 0 and 1 exist
  SetCharacterFlagByte(2, 0x5A);
  SetPartTransparent(2, 12);
  SetPartTransparent(2, 20);
  ClearPartTransparent(2, 20);
  // Bit 40 does not fit the 32-bit mask and must be dropped. Reduced modulo 32 it would set bit 8,
  // and the mask would read 4352 instead of 4096.
  SetPartTransparent(2, 40);
  const CharacterRecord* r = GetCharacterSlot(2);
  EXPECT_EQ(r->Int32At(5), 17);
  EXPECT_EQ(r->Int32At(81), 4);
  EXPECT_EQ(r->Int32At(89), 1);
  // Bit 1 gives 2; the request for bit 5 left no trace.
  EXPECT_EQ(r->Uint32At(77), 2u);
  EXPECT_EQ(r->ByteAt(7972), 0x5A);
  EXPECT_EQ(r->Uint32At(73), 1u << 12);
  EXPECT_TRUE(IsPartTransparent(2, 12));
  // Reads the same mask as IsPartTransparent, but answers with an int.
  EXPECT_EQ(TestCharacterCategoryFlag(2, 12), 1);
  EXPECT_EQ(TestCharacterCategoryFlag(2, 40), 0);
  EXPECT_EQ(GetCharacterFlag(2, 1), 1);
  EXPECT_EQ(GetCharacterFlag(2, 0), 0);
}

TEST_F(CharacterSlots, bone_morph_weight_is_a_clamped_slider_view_of_the_float) {
  // The slider runs from 0 to 100 and is stored as a fraction, so 150 is cut to 100 and kept as
  // 1.0.
  SetBoneMorphWeight(0, 150);
  EXPECT_FLOAT_EQ(GetCharacterSlot(0)->FloatAt(1101), 1.0f);
  EXPECT_EQ(GetBoneMorphWeight(0), 100);
  SetBoneMorphWeight(0, -4);
  EXPECT_FLOAT_EQ(GetCharacterSlot(0)->FloatAt(1101), 0.0f);
  EXPECT_EQ(GetBoneMorphWeight(0), 0);
  SetBoneMorphWeight(0, 40);
  EXPECT_FLOAT_EQ(GetCharacterSlot(0)->FloatAt(1101), 0.4f);
  // Writing the float directly bypasses the setter's clamp, so the getter has to limit the value
  // again.
  GetCharacterSlot(0)->SetFloatAt(1101, 7.0f);  // a damaged file
  EXPECT_EQ(GetBoneMorphWeight(0), 100);
}

TEST_F(CharacterSlots, reset_table_holds_three_default_records) {
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_EQ(GetCharacterPartNumber(slot, 12, 0, false), 0);
    EXPECT_EQ(GetCharacterPartNumber(slot, 20, 0, false), 0);
    for (int c : {13, 14, 21, 15, 22}) EXPECT_EQ(GetCharacterPartNumber(slot, c, 0, false), 999) << c;
    EXPECT_EQ(GetCharacterSlot(slot)->ByteAt(0), 3);
  }
}

TEST_F(CharacterSlots, worn_part_getters_follow_the_set_rules_and_index_ranges) {
  // The numbers all differ, so a getter that reads the wrong field gives a wrong answer. Pieces 2
  // and 5, the sets, still hold 999 and hide nothing yet.
  CharacterRecord* r = GetCharacterSlot(1);
  r->SetInt32At(CostumePiecePart(0), 10);   // inner top
  r->SetInt32At(CostumePiecePart(1), 11);   // inner bottom
  r->SetInt32At(CostumePiecePart(3), 14);   // outer top
  r->SetInt32At(CostumePieceVariation(5), 6);  // outer set variation
  r->SetInt32At(FaceSlot(19) + kFaceMouth, 55);
  r->SetInt32At(AccessoryList(2) + 4 * 4, 123);
  r->SetInt32At(AccessoryList(2) + kAccessoryVariations + 4 * 4, 3);
  r->SetInt32At(kHair + 12, 8);

  EXPECT_EQ(GetCharacterPartNumber(1, 12, 0, true), 10);
  EXPECT_EQ(GetCharacterPartNumber(1, 14, 0, true), 14);
  // With the last argument true, a worn set hides the separate pieces it replaces: categories 12
  // and 20 for the inner set, 14 for the outer one. With false the stored number comes back, since
  // the pieces keep their values under the set.
  r->SetInt32At(CostumePiecePart(2), 30);   // inner set worn
  r->SetInt32At(CostumePiecePart(5), 31);   // outer set worn
  EXPECT_EQ(GetCharacterPartNumber(1, 12, 0, true), 999);
  EXPECT_EQ(GetCharacterPartNumber(1, 20, 0, true), 999);
  EXPECT_EQ(GetCharacterPartNumber(1, 12, 0, false), 10);
  EXPECT_EQ(GetCharacterPartNumber(1, 14, 0, true), 999);
  EXPECT_EQ(GetCharacterPartNumber(1, 14, 0, false), 14);
  // Face slots run from 0 to 19, so index 20 reads as no part.
  EXPECT_EQ(GetCharacterPartNumber(1, 6, 19, false), 55);
  EXPECT_EQ(GetCharacterPartNumber(1, 6, 20, false), 999);
  EXPECT_EQ(GetCharacterPartNumber(1, 11, 0, false), 8);
  EXPECT_EQ(GetCharacterPartNumber(1, 16, 0, false), 999);
  // Category 25 is accessory list 2, counted from category 23, and a list has five entries, 0 to
  // 4.
  EXPECT_EQ(GetCharacterPartNumber(1, 25, 4, false), 123);
  EXPECT_EQ(GetCharacterPartNumber(1, 25, 5, false), 999);
  EXPECT_EQ(GetCharacterAccessoryVariation(1, 25, 4), 3);
  // An index past the list gives variation 0, unlike the part number, which gives 999.
  EXPECT_EQ(GetCharacterAccessoryVariation(1, 25, 5), 0);
  // Category 19 takes its variation from costume piece 5. Accessory category 23 gives 0 here;
  // accessories have their own variation getter.
  EXPECT_EQ(GetCharacterPartVariation(1, 19), 6);
  EXPECT_EQ(GetCharacterPartVariation(1, 23), 0);
}

TEST_F(CharacterSlots, copy_in_and_compare_work_on_whole_records) {
  auto rec = std::make_unique<CharacterRecord>();
  CopyCharacterRecordOut(rec.get(), 0);
  EXPECT_TRUE(IsSameCharacter(0, rec.get()));
  // Fills the whole field, so the copy into the slot has to put in the terminator itself.
  std::memset(rec->Data() + kName, 'q', kNameBytes);  // unterminated name from a file
  CopyCharacterRecordIn(2, rec.get());
  EXPECT_EQ(std::strlen(GetCharacterName(2)), 63u);
  EXPECT_FALSE(IsSameCharacter(0, GetCharacterSlot(2)));
}

TEST_F(CharacterSlots, file_info_is_kept_per_slot_and_kind) {
  SetSlotFilePath(1, 2, "costume.drf");
  SetSlotFileTime(1, 2, 1234);
  // Kind 3 does not exist; the call is ignored, and reading it back fails below.
  SetSlotFilePath(1, 3, "ignored");
  char path[260];
  ASSERT_TRUE(GetSlotFilePath(1, 2, path));
  EXPECT_STREQ(path, "costume.drf");
  EXPECT_EQ(GetSlotFileTime(1, 2), 1234u);
  EXPECT_EQ(GetSlotFileTime(1, 1), 0u);
  EXPECT_EQ(GetSlotFileTime(1, 3), 0u);
  EXPECT_FALSE(GetSlotFilePath(1, 3, path));
  // The buffer still held "costume.drf", so a failed read must empty it.
  EXPECT_STREQ(path, "");
  // Room for three characters and the terminator: the path is cut, yet the call succeeds.
  char small[4];
  ASSERT_TRUE(GetSlotFilePath(1, 2, small, sizeof small));
  EXPECT_STREQ(small, "cos");
  ClearSlotFile(1, 2);
  EXPECT_EQ(GetSlotFileTime(1, 2), 0u);
  // A cleared entry is still a valid one, so the read succeeds with an empty path.
  ASSERT_TRUE(GetSlotFilePath(1, 2, path));
  EXPECT_STREQ(path, "");
}

TEST_F(CharacterSlots, file_write_time_is_a_filetime_and_zero_for_a_missing_file) {
  testsupport::TempDir dir;
  const auto file = dir.Path() / "a.chf";
  testsupport::WriteFileBytes(file, "x");
  // The function takes a CP932 path, hence the conversion. FILETIME counts 100-nanosecond ticks
  // from 1601.
  const uint64_t t = GetFileWriteTime(os::Utf8ToCp932Path(file.string()).c_str());
  // After 2020-01-01 (FILETIME 132223104000000000).
  EXPECT_GT(t, 132223104000000000ull);
  EXPECT_EQ(GetFileWriteTime(os::Utf8ToCp932Path((dir.Path() / "missing.chf").string()).c_str()), 0u);
  EXPECT_EQ(GetFileWriteTime(nullptr), 0u);
}

TEST_F(CharacterSlots, file_write_time_resolves_relative_and_backslash_paths_as_the_loaders_do) {
  testsupport::TempDir dir;
  // Relative paths resolve against this folder, so it must stay in scope during the lookups below.
  testsupport::ScopedAppFolder app(dir.Path());
  std::filesystem::create_directories(dir.Path() / "User" / "Costume");
  testsupport::WriteFileBytes(dir.Path() / "User" / "Costume" / "Red.cos", "x");
  const uint64_t t = GetFileWriteTime(os::Utf8ToCp932Path((dir.Path() / "User/Costume/Red.cos").string()).c_str());
  // Stops here if the reference time is zero, because failed lookups would then compare equal to
  // it.
  ASSERT_GT(t, 0u);
  // Covers backslashes, wrong letter case and mixed separators, all naming the one file written
  // above.
  for (const char* path : {"User\\Costume\\Red.cos", "user/costume/red.COS", "User/Costume\\Red.cos"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(GetFileWriteTime(path), t);
  }
  EXPECT_EQ(GetFileWriteTime("User\\Costume\\Blue.cos"), 0u);
}

}  // namespace
