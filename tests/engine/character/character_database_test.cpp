// The character database: listing the shipped characters, loading them and
// the built-in default character.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/character/body_shape.h"
#include "engine/character/character_database.h"
#include "engine/character/character_slots.h"
#include "engine/character/part_slots.h"
#include "engine/character/parts_database.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_home.h"

namespace {

// Returns a copy, not the record's pointer: a test that keeps the bytes from before a call would
// otherwise compare the changed slot with itself.
std::vector<uint8_t> SlotBytes(int slot) {
  const uint8_t* p = GetCharacterSlot(slot)->Data();
  return std::vector<uint8_t>(p, p + chr::kRecordBytes);
}

// The list, the parts and the slots are reached through free functions and outlive a test, so both
// SetUp and TearDown empty them. m_dir is declared before m_app, so it is destroyed after it and
// the folder still exists while the app folder is being released.
class CharacterDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    m_app = std::make_unique<testsupport::ScopedAppFolder>(m_dir.Path());
    ClearCharacterDbList();
    ClearPartsDatabase();
    ResetCharacterSlots();
  }
  void TearDown() override {
    ClearCharacterDbList();
    ClearPartsDatabase();
    ResetCharacterSlots();
  }
  // Writes database character n: a default record with a name, listing level,
  // flags, keep-costume value and an inner top.
  void WriteEntry(int n, const char* name, int32_t level, uint32_t flags, int32_t keep, size_t size = chr::kRecordBytes) {
    auto r = std::make_unique<CharacterRecord>();
    ResetCharacterRecord(r.get());
    r->SetTextAt(chr::kName, chr::kNameBytes, name);
    r->SetInt32At(chr::kDbNumber, n);
    r->SetInt32At(chr::kListingLevel, level);
    r->SetUint32At(chr::kFlags, flags);
    r->SetInt32At(chr::kKeepCostume, keep);
    // The inner top depends on n, so a test can tell whose costume a slot wears: entry 1 carries
    // 41 and entry 2 carries 42.
    r->SetInt32At(chr::CostumePiecePart(0), 40 + n);
    std::string bytes(reinterpret_cast<const char*>(r->Data()), chr::kRecordBytes);
    // The default size leaves the record whole; a smaller one cuts its tail and so makes a file
    // that is too short.
    bytes.resize(size, '\0');
    char path[64];
    FormatCharacterDbPath(path, sizeof path, n);
    testsupport::WriteFileBytes(m_dir.Path() / path, bytes);
  }
  testsupport::TempDir m_dir;
  std::unique_ptr<testsupport::ScopedAppFolder> m_app;
};

TEST_F(CharacterDatabase, only_whole_records_of_listing_level_0_or_1_are_listed) {
  WriteEntry(1, "Rin", 0, 0x3, 0x1FF);
  WriteEntry(2, "Hidden", 2, 0, 0);
  WriteEntry(3, "Short", 0, 0, 0, chr::kRecordBytes - 1);
  WriteEntry(4, "Plain", 1, 0x2, 0);
  // Number 5 has no file, and 0 and 1000 lie just outside the numbers that can be listed.
  // Registering reports nothing here, so the checks below ask the list itself.
  for (int n : {1, 2, 3, 4, 5, 0, 1000}) RegisterCharacterDbEntry(n);

  EXPECT_TRUE(IsCharacterDbEntryUsed(1));
  EXPECT_FALSE(IsCharacterDbEntryUsed(2));
  EXPECT_FALSE(IsCharacterDbEntryUsed(3));
  EXPECT_TRUE(IsCharacterDbEntryUsed(4));
  EXPECT_FALSE(IsCharacterDbEntryUsed(5));
  char name[65] = "x";
  ASSERT_EQ(GetCharacterDbName(1, name), S_OK);
  EXPECT_STREQ(name, "Rin");
  for (int n : {0, 2, 1000, -1}) EXPECT_EQ(GetCharacterDbName(n, name), E_FAIL) << n;
  // Only the lowest bit of the flags shows: 0x3 gives 1 and 0x2 gives 0. An unlisted number also
  // gives 0.
  EXPECT_EQ(GetCharacterDbFlag(1), 1);
  EXPECT_EQ(GetCharacterDbFlag(4), 0);
  EXPECT_EQ(GetCharacterDbFlag(2), 0);
  EXPECT_TRUE(IsCharacterDbName("Rin"));
  // A name must match in full, so the beginning of a listed name is not enough, and neither an
  // unlisted character's name nor an empty one counts.
  EXPECT_FALSE(IsCharacterDbName("Ri"));
  EXPECT_FALSE(IsCharacterDbName("Hidden"));
  EXPECT_FALSE(IsCharacterDbName(""));
  ClearCharacterDbList();
  EXPECT_FALSE(IsCharacterDbEntryUsed(1));
}

// The keep-costume value decides: 0 takes only the body from the entry, while a nonzero value
// brings its costume along.
TEST_F(CharacterDatabase, a_character_keeps_the_slot_costume_unless_it_keeps_its_own) {
  WriteEntry(1, "Own", 0, 0, 1);
  WriteEntry(2, "Body", 0, 0, 0);
  // Part 7 is neither 41 nor 42, so after each load the number shows where the costume came from.
  SetSlotPartDirect(0, 12, 7);
  SetSlotFilePath(0, 1, "some.chf");
  ASSERT_EQ(LoadCharacterDatabase(0, 2), S_OK);
  EXPECT_STREQ(GetCharacterName(0), "Body");
  EXPECT_EQ(GetSlotPartDirect(0, 12), 7);
  char path[260] = "x";
  GetSlotFilePath(0, 1, path);
  // The character now comes from the database, so the file remembered for the slot no longer
  // describes it and must be gone.
  EXPECT_STREQ(path, "");
  ASSERT_EQ(LoadCharacterDatabase(0, 1), S_OK);
  EXPECT_STREQ(GetCharacterName(0), "Own");
  EXPECT_EQ(GetSlotPartDirect(0, 12), 41);
}

// Entry 2 would replace both name and costume if it were applied, since it keeps its own costume.
// Its load still returns S_OK, so that result alone does not prove that the slot changed.
TEST_F(CharacterDatabase, unlisted_missing_or_short_characters_leave_the_slot_unchanged) {
  WriteEntry(2, "Hidden", 2, 0, 1);
  WriteEntry(3, "Short", 0, 0, 1, chr::kRecordBytes - 1);
  SetCharacterName(1, "Current");
  const std::vector<uint8_t> before = SlotBytes(1);
  EXPECT_EQ(LoadCharacterDatabase(1, 2), S_OK);  // read, but not for loading
  EXPECT_EQ(LoadCharacterDatabase(1, 3), E_FAIL);
  EXPECT_EQ(LoadCharacterDatabase(1, 4), E_FAIL);
  EXPECT_EQ(LoadCharacterDatabase(1, 1000), E_FAIL);
  // The slots are 0 to 2, so slot 3 is refused even for number 0, which needs no file.
  EXPECT_EQ(LoadCharacterDatabase(3, 0), E_FAIL);
  EXPECT_EQ(SlotBytes(1), before);
}

TEST_F(CharacterDatabase, number_0_builds_the_default_character) {
  // Defaults of character 0: an eye with the marker, an eyebrow without one.
  auto add = [](int category, int number, int marker) {
    // The record is edited in place inside the parts database, so no separate registration
    // follows.
    PartRecord* r = GetPartRecord(0, category, number);
    r->Clear();
    r->SetTextAt(part::kBaseName, part::kBaseNameBytes, "part");
    SetPartAttribute(r, 0, marker);
  };
  add(3, 6, 1000);
  add(5, 4, 0);
  add(8, 2, 1000);
  SetCharacterName(2, "Old");
  SetSlotFilePath(2, 1, "old.chf");
  // No file was written for number 0. The record comes from fixed values and from the parts
  // registered above, and the old name and file path must not survive.
  ASSERT_EQ(LoadCharacterDatabase(2, 0), S_OK);

  EXPECT_STREQ(GetCharacterName(2), "");
  EXPECT_EQ(GetCharacterDbNumber(2), 0);
  EXPECT_EQ(GetCharacterSlot(2)->ByteAt(chr::kVersion), 3);
  const int sliders[16] = {50, 50, 50, 33, 60, 60, 0, 50, 50, 50, 33, 20, 50, 50, 50, 50};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(GetSliderValue(2, i), sliders[i]) << i;
  struct Colour {
    int type, r, g, b;
  };
  for (const Colour& c : {Colour{0, 255, 232, 224}, Colour{3, 255, 67, 42}, Colour{5, 100, 87, 123},
                          Colour{8, 100, 87, 123}, Colour{11, 100, 87, 123}}) {
    int r = 0, g = 0, b = 0;
    GetPartColor(2, c.type, &r, &g, &b);
    // A difference of 1 per channel is allowed for rounding.
    EXPECT_NEAR(r, c.r, 1) << c.type;
    EXPECT_NEAR(g, c.g, 1) << c.type;
    EXPECT_NEAR(b, c.b, 1) << c.type;
  }
  const uint8_t tone[] = {0, 48, 63, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GetCharacterSlot(2)->ByteAt(chr::kSkinToneBytes + i), tone[i]);
  EXPECT_STREQ(GetFrameScaleBone(2, 0), "DanceBiped_GlobalSRT");
  EXPECT_EQ(GetSlotPartDirect(2, 3), 6);
  // This part has 0 in the attribute where the other two have 1000, and is picked all the same.
  EXPECT_EQ(GetSlotPartDirect(2, 5), 4);
  EXPECT_EQ(GetSlotPartDirect(2, 8), 2);
  char path[260] = "x";
  GetSlotFilePath(2, 1, path);
  EXPECT_STREQ(path, "");
}

TEST_F(CharacterDatabase, a_slot_is_saved_under_its_database_number) {
  SetCharacterName(0, "Saved");
  // A slot can be saved under 1 to 999 only. Number 0 belongs to the built-in character, and 1000
  // is the first number past the range.
  SetCharacterDbNumber(0, 0);
  EXPECT_EQ(SaveCharacterDatabaseEntry(0), E_FAIL);
  SetCharacterDbNumber(0, 1000);
  EXPECT_EQ(SaveCharacterDatabaseEntry(0), E_FAIL);
  EXPECT_EQ(SaveCharacterDatabaseEntry(5), E_FAIL);
  SetCharacterDbNumber(0, 12);
  ASSERT_EQ(SaveCharacterDatabaseEntry(0), S_OK);
  // Registering reads the saved file, so the name checked next has been through the disk.
  RegisterCharacterDbEntry(12);
  char name[65];
  ASSERT_EQ(GetCharacterDbName(12, name), S_OK);
  EXPECT_STREQ(name, "Saved");
  ASSERT_EQ(LoadCharacterDatabase(1, 12), S_OK);
  EXPECT_STREQ(GetCharacterName(1), "Saved");
}

}  // namespace
