// The parts database built from mounted package archives.
#include "engine/character/parts_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <cstring>
#include <vector>

#include "engine/character/character_data_hooks.h"
#include "engine/character/data_tables.h"
#include "engine/character/part_category.h"
#include "engine/character/part_files.h"
#include "engine/util/hex_id.h"
#include "part_fixture.h"

namespace {

using parttest::Header;
using parttest::PackageSet;
using parttest::WritePart;
using testsupport::WriteFileBytes;

const std::string kUserA = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa1";
const std::string kUserB = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2";

// The format must hold exactly one int conversion. A result longer than 63 characters is cut off.
std::string Name(const char* fmt, int n) {
  char b[64];
  std::snprintf(b, sizeof b, fmt, n);
  return b;
}

// Gives each test its own temporary folder and archives. A test writes its sources first, then
// packs them, then calls Build; a source packed after Build is not mounted. The database itself is
// global and reached through free functions, not through this class.
class PartsDatabaseTest : public ::testing::Test {
 protected:
  // The table and the hooks outlive a test, so both are put back for the next one. This runs
  // before m_set is destroyed, so the table is cleared while the test's folder still exists.
  void TearDown() override {
    ClearDataTable(1);
    SetCharacterDataHooks(DefaultCharacterDataHooks());
  }
  // Packs the named sources in order (each newer than the last, so earlier
  // ones mount later), mounts them and builds the database.
  void Build() {
    // Mounting comes first because loading table 1 finds the part files in the mounted archives.
    ASSERT_EQ(m_set.Mount(), S_OK);
    ASSERT_EQ(LoadDataTable(1), S_OK);
  }
  PackageSet m_set;
};

TEST_F(PartsDatabaseTest, shipped_part_headers_are_registered_from_packages_only) {
  WritePart(m_set.Source("base") / "cos", "M_001.XOJ", *Header("M_001", {{0, 1000}, {6, 0}}));
  WritePart(m_set.Source("base") / "body", "B_000.XOJ", *Header("B_000"));
  WritePart(m_set.Source("base") / "eye", "M_003.XOJ", *Header("M_003"));  // wrong folder
  // Written as raw bytes because WritePart puts a whole record in front of its payload and so
  // cannot make a file this short.
  WriteFileBytes(m_set.Source("base") / "cos" / "M_004.XOJ", std::string(2067, 'x'));  // short header
  WritePart(m_set.App() / "data" / "cos", "M_002.XOJ", *Header("M_002"));  // loose file
  ASSERT_TRUE(m_set.Pack("base", 100));
  Build();

  // The letter of the file name picks the category and the digits pick the number: M_001 becomes
  // category 12, number 1, and B_000 becomes category 1, number 0.
  const PartRecord* r = GetPartRecord(0, 12, 1);
  ASSERT_TRUE(PartExists(0, 12, 1));
  EXPECT_STREQ(GetPartName(r), "part M_001");
  EXPECT_EQ(r->Int32At(part::kLoadState), part::kStateRegistered);
  EXPECT_EQ(r->Int32At(part::kFileNumber), 1);
  EXPECT_EQ(GetPartAttr0(0, 12, 1), 1000);
  EXPECT_TRUE(PartExists(0, 1, 0));
  EXPECT_TRUE(PartExists(0, 1, 500));  // categories 0..2 have one record
  // Numbers 2, 3 and 4 are each missing for a different reason: a loose file outside the packages,
  // the wrong folder, and a header cut short.
  EXPECT_FALSE(PartExists(0, 12, 2));
  EXPECT_FALSE(PartExists(0, 12, 3));
  EXPECT_FALSE(PartExists(0, 12, 4));
  EXPECT_FALSE(GetUserPartsOverflow());
}

TEST_F(PartsDatabaseTest, record_lookups_refuse_every_other_argument) {
  WritePart(m_set.Source("base") / "cos", "M_001.XOJ", *Header("M_001", {{1, 2}}));
  ASSERT_TRUE(m_set.Pack("base", 100));
  Build();
  // Each refused call breaks one argument only. Categories end at 32 and numbers at 999, and a
  // value outside gives null, not a neighbouring record.
  EXPECT_EQ(GetPartRecord(1, 12, 1), nullptr);
  EXPECT_EQ(GetPartRecord(0, 33, 1), nullptr);
  EXPECT_EQ(GetPartRecord(0, -1, 1), nullptr);
  EXPECT_EQ(GetPartRecord(0, 12, 1000), nullptr);
  EXPECT_EQ(GetPartRecord(0, 12, -1), nullptr);
  EXPECT_EQ(GetPartRecord(0, 1, 500), GetPartRecord(0, 1, 0));
  EXPECT_NE(GetPartRecord(0, 12, 2), nullptr);          // an empty slot
  EXPECT_EQ(GetPartRecord(0, 12, 2, true), nullptr);    // ...that holds no part
  // An empty slot still gives usable answers: the caller's fallback for an attribute, one
  // variation, and 0 for a needed part.
  EXPECT_EQ(GetPartAttributeOf(0, 12, 2, 1, 77), 77);
  EXPECT_EQ(GetPartAttributeOf(0, 12, 1, 1, 77), 2);
  EXPECT_EQ(GetPartVariationCount(0, 12, 2), 1);
  EXPECT_EQ(ResolvePartReference(0, 12, 2), 0);
}

TEST_F(PartsDatabaseTest, user_parts_are_numbered_from_700_and_recognised_by_id) {
  WritePart(m_set.Source("userA") / "cos", "X_001.XOJ", *Header("X_001"));
  WritePart(m_set.Source("userB") / "cos", "X_001.XOJ", *Header("X_001"));
  // The different base name also changes the display name to "part X_001 again", which shows later
  // whose header ended up in 700.
  WritePart(m_set.Source("userA2") / "cos", "X_001.XOJ", *Header("X_001 again"));
  WritePart(m_set.Source("userA2") / "cos", "X_001_004.vtx", *Header("X_001"));
  // The falling time values fix the mount order as userA, userB, userA2. The first takes 700 and
  // the second 701. The third has the id and base number of the first, so it gets no new number,
  // yet its X_001_004.vtx still sets bit 4 on 700.
  ASSERT_TRUE(m_set.Pack("userA", 300, 3, kUserA));
  ASSERT_TRUE(m_set.Pack("userB", 200, 3, kUserB));
  ASSERT_TRUE(m_set.Pack("userA2", 100, 3, kUserA));
  Build();

  ASSERT_TRUE(PartExists(0, 23, 700));
  ASSERT_TRUE(PartExists(0, 23, 701));
  EXPECT_FALSE(PartExists(0, 23, 702));
  EXPECT_STREQ(GetPartName(GetPartRecord(0, 23, 700)), "part X_001");  // the first package wins
  const PartUserBlock a = ReadPartUserBlock(GetPartExtraBlock(GetPartRecord(0, 23, 700)));
  EXPECT_EQ(a.userFlag, 1);
  EXPECT_EQ(a.category, 23);
  EXPECT_EQ(a.baseNumber, 1);
  EXPECT_EQ(a.userId[0], 0xaa);
  EXPECT_EQ(GetPartRecord(0, 23, 700)->Int32At(part::kFileNumber), 1);
  EXPECT_TRUE(TestPartFlagBit(GetPartRecord(0, 23, 700), 4));  // the same id reuses 700
  EXPECT_EQ(ReadPartUserBlock(GetPartExtraBlock(GetPartRecord(0, 23, 701))).userId[0], 0xbb);
  EXPECT_EQ(std::string(GetPartFolderOf(0, 23, 700)), "user" + kUserA + "/data/cos/");
  EXPECT_FALSE(PartExists(0, 23, 1));  // user parts never take shipped numbers
}

TEST_F(PartsDatabaseTest, a_category_runs_out_after_299_user_parts) {
  // User numbers run from 700 to 998, which is 299 places, so one of these 300 files finds none
  // and raises the overflow flag. Number 999 stays unused. Only the count is checked, because
  // which file loses out is not part of the rule.
  for (int n = 0; n < 300; ++n) {
    WritePart(m_set.Source("user") / "cos", Name("Y_%03d.XOJ", n), *Header(Name("Y_%03d", n)), "");
  }
  ASSERT_TRUE(m_set.Pack("user", 100, 3, kUserA));
  Build();
  int registered = 0;
  for (int n = 700; n < 999; ++n) registered += PartExists(0, 24, n) ? 1 : 0;
  EXPECT_EQ(registered, 299);
  EXPECT_FALSE(PartExists(0, 24, 999));
  EXPECT_TRUE(GetUserPartsOverflow());
}

TEST_F(PartsDatabaseTest, vertex_files_set_bits_of_their_part_and_large_indexes_are_ignored) {
  WritePart(m_set.Source("base") / "eye", "D_010.XOJ", *Header("D_010"));
  WritePart(m_set.Source("base") / "eye", "D_010_003.vtx", *Header("D_010"));
  WritePart(m_set.Source("base") / "eye", "D_010_191.vtx", *Header("D_010"));
  WritePart(m_set.Source("base") / "eye", "D_010_200.vtx", *Header("D_010"));
  WritePart(m_set.Source("base") / "eye", "D_011_005.vtx", *Header("D_011"));  // no model: bit only
  WritePart(m_set.Source("base") / "mouth", "D_012_001.vtx", *Header("D_012"));  // wrong folder
  ASSERT_TRUE(m_set.Pack("base", 100));
  Build();
  const PartRecord* r = GetPartRecord(0, 3, 10);
  ASSERT_TRUE(PartExists(0, 3, 10));
  EXPECT_TRUE(TestPartFlagBit(r, 3));
  EXPECT_TRUE(TestPartFlagBit(r, 191));
  EXPECT_FALSE(TestPartFlagBit(r, 200));
  // Bit 200 would fall in byte 2036 + 25 = 2061, inside the word read here, so a missing range
  // check would show as a non-zero value.
  EXPECT_EQ(r->Int32At(2060), 0);  // nothing written past the set
  EXPECT_FALSE(PartExists(0, 3, 11));
  // A set bit does not prove that a part exists: slot 11 has bit 5 from its vertex file while
  // PartExists still says no.
  EXPECT_TRUE(TestPartFlagBit(GetPartRecord(0, 3, 11), 5));
  EXPECT_FALSE(TestPartFlagBit(GetPartRecord(0, 3, 12), 1));
}

TEST_F(PartsDatabaseTest, colour_variations_are_counted_from_the_thumbnails) {
  // Here stored is the count the build leaves in the record. A positive attribute 1 is taken as
  // the count only if every thumbnail from 00 up to it is there, otherwise the count is 1: part 2
  // asks for 3 but lacks 01. With attribute 1 at 0, thumbnails are counted from 00 to the first
  // gap, giving at least 1 and at most 10, so part 3 gets 2 and part 5 gets 10 from its eleven
  // files.
  struct Case {
    int number;
    int attribute1;
    std::vector<int> thumbnails;
    int stored;
  };
  const Case cases[] = {
      {1, 3, {0, 1, 2}, 3},
      {2, 3, {0, 2}, 1},          // 01 missing
      {3, 0, {0, 1, 3}, 2},       // consecutive from 00
      {4, 0, {}, 1},
      {5, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10},
      {6, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 12},  // stored as counted, read clamped
      {7, 2000000000, {0}, 1},    // a hostile count asks for nothing
  };
  const auto cos = m_set.Source("base") / "cos";
  for (const Case& c : cases) {
    WritePart(cos, Name("M_%03d.XOJ", c.number), *Header(Name("M_%03d", c.number), {{1, c.attribute1}}));
    for (int t : c.thumbnails) {
      // Two bytes are no complete bitmap, so the count can rest only on the file being there.
      WriteFileBytes(cos / (Name("M_%03d", c.number) + Name("_%02d.BMP", t)), "BM");
    }
  }
  WritePart(m_set.Source("base") / "eye", "D_001.XOJ", *Header("D_001", {{1, 3}}));  // not a costume
  ASSERT_TRUE(m_set.Pack("base", 100));
  Build();
  for (const Case& c : cases) {
    EXPECT_EQ(GetPartRecord(0, 12, c.number)->Int32At(part::kVariationCount), c.stored) << c.number;
    // The getter limits what it reports to 10 while the record keeps the full number: part 6
    // stores 12 and reads as 10.
    EXPECT_EQ(GetPartVariationCount(0, 12, c.number), std::min(c.stored, 10)) << c.number;
  }
  // Attribute 1 is not used as a count for this category. The record keeps 0, and the getter turns
  // that into 1, so read the count through the getter and not from the field.
  EXPECT_EQ(GetPartRecord(0, 3, 1)->Int32At(part::kVariationCount), 0);
  EXPECT_EQ(GetPartVariationCount(0, 3, 1), 1);
}

TEST_F(PartsDatabaseTest, compat_bits_come_from_the_attribute_of_the_worn_category) {
  std::map<int, int> attributes;
  // Each value carries its own index, so a wrong mapping shows which attribute was read: worn
  // category 12 must give 109, from attribute 9.
  for (int i = 9; i <= 22; ++i) attributes[i] = 100 + i;
  WritePart(m_set.Source("base") / "cos", "W_001.XOJ", *Header("W_001", attributes));
  ASSERT_TRUE(m_set.Pack("base", 100));
  Build();
  // Pairs of worn category and attribute index. The indexes do not follow the category order, and
  // 16 is skipped because it holds the accessory mask, so the mapping cannot be replaced by a
  // simple offset.
  const int expected[][2] = {{12, 9},  {13, 10}, {20, 11}, {14, 12}, {15, 13}, {21, 14}, {22, 15},
                             {23, 17}, {24, 18}, {25, 19}, {26, 20}, {27, 21}, {28, 22}};
  for (const auto& [worn, index] : expected) EXPECT_EQ(GetCompatBits(worn, 0, 22, 1), 100 + index) << worn;
  // Categories without a compatibility attribute give 0, and so does a part that does not exist,
  // as the last check shows.
  for (int worn : {0, 3, 11, 16, 19, 29}) EXPECT_EQ(GetCompatBits(worn, 0, 22, 1), 0) << worn;
  EXPECT_EQ(GetCompatBits(12, 0, 22, 2), 0);
}

TEST_F(PartsDatabaseTest, a_needed_user_part_is_resolved_through_the_part_id) {
  // Hair part 3 of user package B is taken as 700 of category 8; the accessory
  // of user package A names it by its file number and B's id.
  WritePart(m_set.Source("userB") / "body", "I_003.XOJ", *Header("I_003"));
  WritePart(m_set.Source("userB") / "body", "I_004.XOJ", *Header("I_004"));
  // Attribute 2 says that another part is needed, attribute 3 gives its category and attribute 4
  // its number. The part id set below says whose user part is meant.
  auto accessory = Header("X_001", {{2, 1}, {3, 8}, {4, 4}});
  uint8_t idB[16];
  HexToBytes(idB, kUserB.c_str());
  SetPartId(accessory.get(), idB);
  WritePart(m_set.Source("userA") / "cos", "X_001.XOJ", *accessory);
  auto shipped = Header("X_002", {{2, 1}, {3, 8}, {4, 4}});
  WritePart(m_set.Source("base") / "cos", "X_002.XOJ", *shipped);
  auto unknown = Header("X_003", {{2, 1}, {3, 8}, {4, 705}});
  SetPartId(unknown.get(), idB);
  WritePart(m_set.Source("base") / "cos", "X_003.XOJ", *unknown);
  ASSERT_TRUE(m_set.Pack("base", 300));
  ASSERT_TRUE(m_set.Pack("userB", 200, 3, kUserB));
  ASSERT_TRUE(m_set.Pack("userA", 100, 3, kUserA));
  Build();
  ASSERT_TRUE(PartExists(0, 8, 700));
  ASSERT_TRUE(PartExists(0, 8, 701));
  // A number below 700 is kept as stored.
  EXPECT_EQ(ResolvePartReference(0, 23, 2), 4);
  // 705 is a user number; nothing of B has base number 705, so it stays.
  EXPECT_EQ(ResolvePartReference(0, 23, 3), 705);
  // The user accessory names base number 4 below 700: kept as stored too.
  EXPECT_EQ(ResolvePartReference(0, 23, 700), 4);
}

TEST_F(PartsDatabaseTest, a_user_number_reference_finds_the_part_with_that_base_number_and_id) {
  WritePart(m_set.Source("userB") / "body", "I_003.XOJ", *Header("I_003"));
  WritePart(m_set.Source("userB") / "body", "I_720.XOJ", *Header("I_720"));
  // 720 is the base number from the file name I_720, not the number the part gets in the database.
  // The lookup has to match it together with B's id.
  auto accessory = Header("X_001", {{2, 1}, {3, 8}, {4, 720}});
  uint8_t idB[16];
  HexToBytes(idB, kUserB.c_str());
  SetPartId(accessory.get(), idB);
  WritePart(m_set.Source("base") / "cos", "X_001.XOJ", *accessory);
  ASSERT_TRUE(m_set.Pack("base", 300));
  ASSERT_TRUE(m_set.Pack("userB", 200, 3, kUserB));
  Build();
  // The two hair files take 700 and 701 in an order the test does not assume, so it first finds
  // out which one came from I_720.
  const int hair720 = ReadPartUserBlock(GetPartExtraBlock(GetPartRecord(0, 8, 700))).baseNumber == 720 ? 700 : 701;
  ASSERT_EQ(ReadPartUserBlock(GetPartExtraBlock(GetPartRecord(0, 8, hair720))).baseNumber, 720);
  EXPECT_EQ(ResolvePartReference(0, 23, 1), hair720);
}

TEST_F(PartsDatabaseTest, the_block_file_is_read_only_at_its_exact_size_and_saved_back) {
  // The size is the sum of the two blocks, 1596 + 36864. The pattern is non-zero at the bytes
  // checked below: file byte 0 is 1, and byte 1696, which is motion byte 100, is 33. A zero there
  // therefore means the file was not taken.
  std::string blocks(38460, '\0');
  for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = static_cast<char>(i * 13 + 1);
  const auto file = m_set.App() / "data" / "database" / "_TV_PDBS.tvt";
  WritePart(m_set.Source("base") / "cos", "M_001.XOJ", *Header("M_001"));
  ASSERT_TRUE(m_set.Pack("base", 100));

  WriteFileBytes(file, blocks.substr(0, 38459));  // one byte short
  Build();
  EXPECT_EQ(GetBoneMorphBlock()[0], 0);
  EXPECT_EQ(GetMotionNameBlock()[100], 0);
  EXPECT_TRUE(PartExists(0, 12, 1));  // the build went on

  WriteFileBytes(file, blocks + "x");  // one byte long
  // The archives stay mounted, so loading again rebuilds the table from the same packages and only
  // the block file differs.
  ASSERT_EQ(LoadDataTable(1), S_OK);
  EXPECT_EQ(GetBoneMorphBlock()[0], 0);

  WriteFileBytes(file, blocks);
  ASSERT_EQ(LoadDataTable(1), S_OK);
  EXPECT_EQ(std::memcmp(GetBoneMorphBlock(), blocks.data(), 1596), 0);
  EXPECT_EQ(std::memcmp(GetMotionNameBlock(), blocks.data() + 1596, 36864), 0);

  // The getter gives access to the live block, so this edit is what SaveDataTable writes. The
  // motion block follows the first one in the file, which puts the byte at 1596 + 64 = 1660.
  GetMotionNameBlock()[64] = 'Z';
  ASSERT_EQ(SaveDataTable(1), S_OK);
  const std::string saved = testsupport::ReadFileBytes(file);
  ASSERT_EQ(saved.size(), 38460u);
  EXPECT_EQ(saved[1596 + 64], 'Z');
  ASSERT_EQ(LoadDataTable(1), S_OK);
  EXPECT_EQ(GetMotionNameBlock()[64], 'Z');
  EXPECT_EQ(std::memcmp(GetBoneMorphBlock(), saved.data(), 1596), 0);

  std::filesystem::remove(file);  // missing: zero blocks
  ASSERT_EQ(LoadDataTable(1), S_OK);
  EXPECT_EQ(GetMotionNameBlock()[64], 0);
}

TEST_F(PartsDatabaseTest, vertex_data_of_bodies_and_clothes_is_preloaded_at_its_exact_size) {
  const std::string payload(100, 'v');
  WritePart(m_set.Source("base") / "body", "A_000.XOJ", *Header("A_000", {}, 100));
  WritePart(m_set.Source("base") / "body", "A_000.vtx", *Header("A_000", {}, 100), payload);
  WritePart(m_set.Source("base") / "cos", "M_005.XOJ", *Header("M_005", {}, 100));
  WritePart(m_set.Source("base") / "cos", "M_005.vtx", *Header("M_005", {}, 100), payload + "!");  // one too many
  WritePart(m_set.Source("base") / "cos", "T_006.XOJ", *Header("T_006", {}, 100));
  WritePart(m_set.Source("base") / "cos", "T_006.vtx", *Header("T_006", {}, 100), payload);
  WritePart(m_set.Source("base") / "cos", "X_007.XOJ", *Header("X_007", {}, 100));  // accessories: not preloaded
  WritePart(m_set.Source("base") / "cos", "X_007.vtx", *Header("X_007", {}, 100), payload);
  ASSERT_TRUE(m_set.Pack("base", 100));
  Build();
  const PartRecord* body = GetPartRecord(0, 0, 0);
  ASSERT_NE(body->VertexData(), nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(body->VertexData()), 100), payload);
  EXPECT_EQ(body->Int32At(part::kDataPointerSlot), 0);  // never a pointer inside the image
  // The file holds 101 bytes where the header states 100. The data is dropped as a whole, not cut
  // to fit, and the size reads 0 in spite of the header.
  EXPECT_EQ(GetPartRecord(0, 12, 5)->VertexData(), nullptr);
  EXPECT_EQ(GetPartRecord(0, 12, 5)->VertexDataSize(), 0);
  EXPECT_NE(GetPartRecord(0, 19, 6)->VertexData(), nullptr);
  EXPECT_EQ(GetPartRecord(0, 23, 7)->VertexData(), nullptr);

  // Clearing empties the records in place, so the lookup below still returns a record, only
  // without data.
  ClearDataTable(1);  // frees the buffers (LeakSanitizer watches this)
  EXPECT_EQ(GetPartRecord(0, 0, 0)->VertexData(), nullptr);
  EXPECT_FALSE(PartExists(0, 0, 0));
}

// The hook lambdas capture nothing and report through these globals, which keep their values
// between tests, so the test resets them before use.
std::vector<int> g_registered;
int g_clearedLists = 0;
int g_freedCharacterParts = 0;

TEST_F(PartsDatabaseTest, character_database_files_are_registered_and_cleared_with_the_table) {
  g_registered.clear();
  g_clearedLists = 0;
  g_freedCharacterParts = 0;
  CharacterDataHooks hooks;
  hooks.registerCharacterDbEntry = [](int n) { g_registered.push_back(n); };
  hooks.clearCharacterDbList = [] { ++g_clearedLists; };
  hooks.freeCharacterPartBuffers = [] { ++g_freedCharacterParts; };
  // The hooks must be in place before Build, because the character files are reported while the
  // table loads.
  SetCharacterDataHooks(hooks);
  // Two of the four names count: 007, and 999 in spite of its lower case. Number 000 is turned
  // away, and so is the two-digit ending 01.
  for (const char* name : {"_TV_CHRDB.000", "_TV_CHRDB.007", "_tv_chrdb.999", "_TV_CHRDB.01"}) {
    WriteFileBytes(m_set.Source("base") / "database" / name, "c");
  }
  ASSERT_TRUE(m_set.Pack("base", 100));
  Build();
  // Sorted because the order in which the files are reported is not part of the check.
  std::sort(g_registered.begin(), g_registered.end());
  EXPECT_EQ(g_registered, (std::vector<int>{7, 999}));
  EXPECT_GE(g_clearedLists, 1);
  EXPECT_GE(g_freedCharacterParts, 1);
}

}  // namespace

namespace {

// Clearing skips a table nobody has looked into since the last clear; a
// record changed after such a clear must still be cleared by the next one.
TEST(PartsDatabaseClear, a_record_changed_after_any_number_of_clears_is_cleared_by_the_next) {
  // Starts from a cleared table whatever earlier tests left behind.
  ClearPartsDatabase();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // The rounds put zero, one and two extra clears before the change, so a clear that is skipped
    // must not cause the next needed one to be skipped as well.
    for (int clears = 0; clears < round; ++clears) ClearPartsDatabase();
    // Fetched anew in each round and after the extra clears, since it is the lookup that makes the
    // next clear do its work.
    PartRecord* r = GetPartRecord(0, 12, 345, false);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(IsPartRecordEmpty(r));
    // The first word and the last byte are changed, so a wipe that covers only part of the record
    // is noticed.
    r->SetInt32At(0, 7 + round);
    r->SetByteAt(part::kRecordBytes - 1, 1);
    ClearPartsDatabase();
    const PartRecord* after = GetPartRecord(0, 12, 345, false);
    EXPECT_EQ(after->Int32At(0), 0);
    EXPECT_EQ(after->ByteAt(part::kRecordBytes - 1), 0);
  }
}

}  // namespace
