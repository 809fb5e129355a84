/*
 * Checks how a part category, a small number, maps to a file letter, a data folder and a wearing
 * group, and how a package entry name is parsed back into category, number and index. Folder
 * results begin with the parts database root, which is shared state, so tests that depend on it
 * set it first. Inputs just outside each range are included and must give a fallback value.
 */
#include "engine/character/part_category.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/character/part_entry_names.h"
#include "engine/character/parts_database.h"

namespace {

TEST(PartCategory, letters_cover_0_to_36_and_parse_back) {
  // The position in the string is the category: 0 to 25 are letters, 26 is '[' and 27 to 36 are
  // digits, so '5' is 27 + 5 = 32.
  const std::string expected = "ABCDEFGHIJKLMNOPQRSTUVWXYZ[0123456789";
  for (int c = 0; c <= 36; ++c) {
    EXPECT_EQ(PartCategoryLetter(c), expected[c]) << c;
    EXPECT_EQ(PartCategoryFromLetter(expected[c]), c) << c;
  }
  // Outside the range the letter is '_', which itself parses to -1, so a bad category cannot come
  // back as a real one.
  for (int c : {-1, 37, 40}) EXPECT_EQ(PartCategoryLetter(c), '_') << c;
  // Lower case is accepted when parsing, although PartCategoryLetter gives upper case.
  EXPECT_EQ(PartCategoryFromLetter('m'), 12);
  EXPECT_EQ(PartCategoryFromLetter('5'), 32);
  EXPECT_EQ(PartCategoryFromLetter('_'), -1);
  EXPECT_EQ(PartCategoryFromLetter(']'), -1);
}

TEST(PartCategory, folders_follow_the_category_table) {
  struct Case {
    int category;
    const char* folder;
  };
  // Picks values around the range edges. Category 33 has a letter but no folder of its own, so it
  // falls back to "data/", as -1 does.
  const Case cases[] = {{0, "data/body/"},   {2, "data/body/"},  {3, "data/eye/"},    {4, "data/eye/"},
                        {5, "data/eyebrow/"}, {6, "data/mouth/"}, {7, "data/mouth/"},  {8, "data/body/"},
                        {11, "data/body/"},  {12, "data/cos/"},  {19, "data/cos/"},   {28, "data/cos/"},
                        {29, "data/eye/"},   {32, "data/eye/"},  {33, "data/"},       {-1, "data/"}};
  SetPartsDatabaseRoot(0, "");
  for (const Case& c : cases) EXPECT_STREQ(GetPartFolderForCategory(c.category), c.folder) << c.category;
}

TEST(PartCategory, user_folders_put_the_id_before_the_root) {
  SetPartsDatabaseRoot(0, "pack/");
  // The first byte marks the block as a user one, and the 16 id bytes start at offset 12.
  uint8_t block[28] = {1};
  // Steps of 17 give 0x00, 0x11 up to 0xff, so a swapped or dropped byte is visible in the hex
  // text.
  for (int i = 0; i < 16; ++i) block[12 + i] = static_cast<uint8_t>(i * 17);
  EXPECT_EQ(std::string(GetPartFolder(0, 23, block)), "user00112233445566778899aabbccddeeff/pack/data/cos/");
  // Without a block there is no user prefix, just the root and the folder.
  EXPECT_EQ(std::string(GetPartFolder(0, 3, nullptr)), "pack/data/eye/");
  // No fixture restores the root, so it is emptied here for whatever runs next.
  SetPartsDatabaseRoot(0, "");
}

TEST(PartCategory, groups_match_the_wearing_rules) {
  // Runs past both ends. Categories 16 to 19 belong to neither group, and 23 to 28 become
  // accessory indexes 0 to 5.
  for (int c = -1; c <= 33; ++c) {
    EXPECT_EQ(IsFaceCategory(c), (c >= 3 && c <= 11) || (c >= 29 && c <= 32)) << c;
    EXPECT_EQ(IsCostumeCategory(c), (c >= 12 && c <= 15) || (c >= 20 && c <= 28)) << c;
    EXPECT_EQ(AccessoryIndex(c), c >= 23 && c <= 28 ? c - 23 : -1) << c;
  }
}

TEST(PartEntryName, names_are_split_and_classified) {
  const std::string id = "0123456789abcdef0123456789abcdef";
  struct Case {
    std::string name;
    PartEntryKind kind;
    bool user;
    int category, number, index;
  };
  // In "D_010_003.vtx" the letter gives category 3, then come number 10 and index 3. Model names
  // have no index, so theirs stays -1.
  const Case cases[] = {
      {"data/cos/M_001.XOJ", PartEntryKind::kModel, false, 12, 1, -1},
      {"data/cos/m_001.xoj", PartEntryKind::kModel, false, 12, 1, -1},
      {"data/cos/[_042.XOJ", PartEntryKind::kModel, false, 26, 42, -1},
      {"data/eye/5_999.XOJ", PartEntryKind::kModel, false, 32, 999, -1},
      {"data/eye/9_001.XOJ", PartEntryKind::kNone, false, -1, -1, -1},  // category 36 does not exist
      {"data/eye/D_010_003.vtx", PartEntryKind::kVertex, false, 3, 10, 3},
      {"data/eye/D_010_200.VTX", PartEntryKind::kVertex, false, 3, 10, 200},
      {"data/eye/D_01a_003.vtx", PartEntryKind::kNone, false, -1, -1, -1},
      {"data/database/_tv_chrdb.012", PartEntryKind::kCharacterDb, false, -1, 12, -1},
      {"user" + id + "/data/cos/X_001.XOJ", PartEntryKind::kModel, true, 23, 1, -1},
      {"user0123456789ABCDEF0123456789abcdef/data/cos/X_001.XOJ", PartEntryKind::kModel, false, 23, 1, -1},
      {"user" + id, PartEntryKind::kNone, true, -1, -1, -1},  // nothing after the prefix
      {"user" + id.substr(0, 31), PartEntryKind::kNone, false, -1, -1, -1},
      {"X_1.XOJ", PartEntryKind::kNone, false, -1, -1, -1},
      {"", PartEntryKind::kNone, false, -1, -1, -1},
  };
  for (const Case& c : cases) {
    const PartEntryName e = ParsePartEntryName(c.name);
    EXPECT_EQ(e.kind, c.kind) << c.name;
    EXPECT_EQ(e.user, c.user) << c.name;
    // Character database names carry a number but no category or index, so those two are compared
    // just for models and vertex files.
    if (c.kind == PartEntryKind::kModel || c.kind == PartEntryKind::kVertex) {
      EXPECT_EQ(e.category, c.category) << c.name;
      EXPECT_EQ(e.index, c.index) << c.name;
    }
    if (c.kind != PartEntryKind::kNone) { EXPECT_EQ(e.number, c.number) << c.name; }
  }
  const PartEntryName user = ParsePartEntryName("user" + id + "/data/cos/X_001.XOJ");
  // The rest starts after the slash that ends the user prefix, and each pair of hex digits becomes
  // one id byte.
  EXPECT_EQ(user.rest, "data/cos/X_001.XOJ");
  EXPECT_EQ(user.userId[0], 0x01);
  EXPECT_EQ(user.userId[15], 0xef);
  // An upper-case hex letter makes it an ordinary entry whose whole name counts.
  EXPECT_EQ(ParsePartEntryName("user0123456789ABCDEF0123456789abcdef/data/cos/X_001.XOJ").rest.substr(0, 4), "user");
}

}  // namespace
