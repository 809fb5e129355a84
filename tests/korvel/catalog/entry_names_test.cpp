/*
 * Checks the translation between package entry names and the kinds, numbers and owners they stand
 * for, on plain strings with no archive mounted. One parser reads a database name into its kind
 * and number, another splits a user's folder off the front, and the formatters build the same
 * names from their parts. What the user parser returns has the form the database parser reads, so
 * the two can be used one after the other.
 */
#include "korvel/catalog/entry_names.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Kind and number are settled separately: xtl_0012 has no kind, yet 12 is stored. Only the
// returned kind tells whether a name is valid.
TEST(CatalogEntryNames, names_parse_to_their_kind_and_number_by_length_and_prefix) {
  struct Case {
    const char* name;
    int kind;
    int number;  // -1: the out argument stays untouched
  };
  const Case cases[] = {
      {"data/database/dtl_0012.dat", 0, 12},
      {"DATA/Database/DTL_0012.DAT", 0, 12},
      {"data/database/ditl_0003.dat", 1, 3},
      {"data/database/dp_9999.dat", 2, 9999},
      {"data/database/fc_0019.dat", 3, 19},
      {"data/database/ltl_0005.dat", 4, 5},
      {"data/database/etl_0100.dat", 5, 100},
      {"data/database/citl_0001.dat", 6, 1},
      {"data/database/ctl_0002.dat", 7, 2},
      {"data/database/cdp_0000.dat", 8, 0},
      {"data/database/stl_0000.dat", 9, 0},
      {"data/database/fce_0004.dat", 10, 4},
      {"data/database/fceb_0004.dat", 11, 4},
      {"data/database/fcm_0004.dat", 12, 4},
      {"data/database/pp_0012.dat", 13, 12},
      // Two digits, or a prefix of no kind.
      {"data/database/dtl_12.dat", -1, -1},
      {"data/database/xtl_0012.dat", -1, 12},
      // A prefix that belongs to another length.
      {"data/database/dtl_00012.dat", -1, -1},
      {"data/database/fceb0_0012.dat", -1, -1},
      {"data/database/fc__0012.dat", -1, 12},
      // The ending is valid but the folder is not.
      {"data/databaze/dtl_0012.dat", -1, 12},
      {"data/database/dtl_0012.bin", -1, -1},
      {"data/database/dtl_00a2.dat", -1, -1},
      {"", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each name, so that -1 afterwards proves the parser did not write.
    int number = -1;
    EXPECT_EQ(ParseDatabaseEntryName(c.name, &number), c.kind);
    EXPECT_EQ(number, c.number);
  }
  // A null name gives no kind, and the number may be left out by passing null.
  EXPECT_EQ(ParseDatabaseEntryName(nullptr, nullptr), -1);
  EXPECT_EQ(ParseDatabaseEntryName("data/database/dtl_0012.dat", nullptr), 0);
}

TEST(CatalogEntryNames, user_entries_need_thirty_two_lower_case_digits_and_a_folder_separator) {
  uint8_t owner[16] = {};
  const char* rest = ParseUserEntryName("user0123456789abcdef0123456789abcdef/data/database/dtl_1000.dat", owner);
  ASSERT_NE(rest, nullptr);
  EXPECT_STREQ(rest, "data/database/dtl_1000.dat");
  // Two digits make one byte, in reading order: the leading 01 is byte 0 and the closing ef is
  // byte 15.
  EXPECT_EQ(owner[0], 0x01);
  EXPECT_EQ(owner[15], 0xEF);
  EXPECT_EQ(UserFolderPrefix(owner), "user0123456789abcdef0123456789abcdef/");
  EXPECT_EQ(FormatUserDanceEntryName(owner, 1000), "user0123456789abcdef0123456789abcdef/data/database/dtl_1000.dat");

  EXPECT_EQ(ParseUserEntryName("user0123456789ABCDEF0123456789abcdef/data/database/dtl_1000.dat", owner), nullptr);
  // Only 31 digits, so the slash stands where the last digit is due.
  EXPECT_EQ(ParseUserEntryName("user0123456789abcdef0123456789abcde/data/database/dtl_1000.dat", owner), nullptr);
  // Exactly the folder name without anything behind it, and a name that ends
  // inside the digits: nothing is read past the end.
  EXPECT_EQ(ParseUserEntryName("user0123456789abcdef0123456789abcdef", owner), nullptr);
  EXPECT_EQ(ParseUserEntryName("user0123", owner), nullptr);
  EXPECT_EQ(ParseUserEntryName("data/database/dtl_0000.dat", owner), nullptr);
}

TEST(CatalogEntryNames, formatted_names_parse_back_to_their_kind) {
  // Stops at 12, although the parser also knows kind 13.
  for (int kind = 0; kind <= 12; ++kind) {
    int number = -1;
    EXPECT_EQ(ParseDatabaseEntryName(FormatCatalogEntryName(kind, 42).c_str(), &number), kind);
    EXPECT_EQ(number, 42);
  }
  EXPECT_EQ(FormatCatalogEntryName(14, 1), "");
  // A name has room for four digits, so 10000 gives an empty name, as an unknown kind does.
  EXPECT_EQ(FormatCatalogEntryName(0, 10000), "");
}

}  // namespace
