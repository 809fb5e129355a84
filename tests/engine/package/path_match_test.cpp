/*
 * Tables of inputs and expected answers drive three independent name checks: path equality,
 * wildcard matching and the test for names that stay in the data tree. Equality and the data-tree
 * test follow double-byte characters, so a trail byte with the code of a backslash or a letter
 * loses its usual meaning. Equality takes both separators as one, while the wildcard matcher
 * compares them as plain bytes.
 */
#include "engine/package/path_match.h"

#include <gtest/gtest.h>

#include <string>

TEST(PathEqualNoCase, folds_ascii_case_and_separators_outside_double_byte_characters) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"data/cos/M_001.XOJ", "DATA\\COS\\m_001.xoj", true},
      {"data/cos/a", "data/cos/b", false},
      {"data/cos", "data/cos/", false},
      {"", "", true},
      // "表" is 0x95 0x5C: its trail byte is the code of "\" but is no separator.
      {"data/\x95\x5C.bmp", "data/\x95\x5C.bmp", true},
      {"data/\x95\x5C.bmp", "data/\x95/.bmp", false},
      // A trail byte in the letter range is compared exactly, not case-folded.
      {"data/\x83\x41", "data/\x83\x61", false},
      {"data\\\x83\x41", "data/\x83\x41", true},
  };
  // Both argument orders are tried because lead bytes must be tracked in each string, and a slip
  // on one side could show in one order only.
  for (const Case& c : cases) {
    EXPECT_EQ(PathEqualNoCase(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(PathEqualNoCase(c.b, c.a), c.equal) << c.b << " vs " << c.a;
  }
}

TEST(PathEqualNoCase, compares_at_most_260_bytes) {
  const std::string a(300, 'a');
  std::string b = a;
  b[280] = 'b';
  EXPECT_TRUE(PathEqualNoCase(a.c_str(), b.c_str()));
  // Index 259 is the 260th byte, the last one compared; the difference at index 280 lies beyond
  // it.
  b[259] = 'b';
  EXPECT_FALSE(PathEqualNoCase(a.c_str(), b.c_str()));
}

TEST(WildcardMatch, star_question_mark_and_literal_bytes) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  const Case cases[] = {
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
      {"*", "anything/at/all", true},
      {"?", "", false},
      {"?", "x", true},
      {"data/mot/*.anm", "data/mot/a.anm", true},
      {"data/mot/*.anm", "data/mot/sub/a.anm", true},  // "*" crosses separators
      {"data/mot/*.anm", "data\\mot\\a.anm", false},   // separators are literal
      {"data/mot/*.anm", "data/mot/a.anmx", false},
      {"a*b*c", "aXXbYYbZZc", true},
      {"a*b*c", "aXXbYYbZZ", false},
      {"*?.dat", ".dat", false},
      {"dtl_????.dat", "dtl_0012.dat", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.match) << "'" << c.pattern << "' vs '" << c.text << "'";
  }
}

// The text holds no "b", so a matcher that went back to every earlier star would try a
// combinatorial number of splits.
TEST(WildcardMatch, many_stars_against_a_long_text_finish_quickly) {
  const std::string text(5000, 'a');
  EXPECT_FALSE(WildcardMatch("*a*a*a*a*a*a*a*a*a*a*b", text.c_str()));
}

TEST(IsSafeDataName, refuses_names_that_leave_the_data_tree) {
  struct Case {
    const char* name;
    bool safe;
  };
  // The dot rule is about whole components: ".." is refused behind either separator, while "." and
  // "..." pass.
  const Case cases[] = {
      {"data/cos/M_001.XOJ", true},
      {"user0123456789abcdef0123456789abcdef/data/cos/a.XOJ", true},
      {"data/./a", true},
      {"data/\x95\x5C/a", true},
      {"..", false},
      {"data/../../etc/passwd", false},
      {"data\\..\\x", false},
      {"/etc/passwd", false},
      {"\\windows\\x", false},
      {"C:\\x", false},
      {"c:x", false},
      {"data/a:b", false},
      {"", false},
      {"data/\x01", false},
      {"data/\x95", false},  // a lead byte without a trail byte
      {"data/...", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeDataName(c.name), c.safe) << c.name;
}
