#include "platform/os/cp932.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

struct Cp932Case {
  const char* cp932;
  const char* utf8;
};

// The characters whose mapping differs between CP932 and plain Shift-JIS tables,
// plus ASCII bytes that Shift-JIS tables sometimes turn into yen and overline.
const Cp932Case kCases[] = {
    {"\x81\x60", "\xEF\xBD\x9E"},          // wave dash -> U+FF5E fullwidth tilde
    {"\x81\x7C", "\xEF\xBC\x8D"},          // minus -> U+FF0D fullwidth hyphen-minus
    {"\x81\x61", "\xE2\x88\xA5"},          // double bar -> U+2225 parallel to
    {"\x81\x91", "\xEF\xBF\xA0"},          // cent -> U+FFE0 fullwidth cent
    {"\x5C\x7E", "\\~"},                   // backslash and tilde stay ASCII
    {"\x83\x5C", "\xE3\x82\xBD"},          // katakana so: trail byte 0x5C
    {"\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},  // nihon
    {"\xB1", "\xEF\xBD\xB1"},              // half-width katakana a
    {"\x87\x40", "\xE2\x91\xA0"},          // NEC special: circled one
    {"", ""},
};

TEST(Cp932, converts_to_utf8_and_back_with_windows_mapping) {
  for (const Cp932Case& c : kCases) {
    EXPECT_EQ(os::Cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
    EXPECT_EQ(os::Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
  }
}

TEST(Cp932, broken_input_is_replaced_and_the_rest_kept) {
  // A lone lead byte at the end, and an unused lead/trail pair in the middle.
  EXPECT_EQ(os::Cp932ToUtf8("ab\x81"), "ab\xEF\xBF\xBD");
  EXPECT_EQ(os::Cp932ToUtf8("a\x85\x40z"), "a\xEF\xBF\xBDz");
  // A character CP932 cannot hold, and a broken UTF-8 sequence.
  EXPECT_EQ(os::Utf8ToCp932("a\xF0\x9F\x98\x80z"), "a?z");
  EXPECT_EQ(os::Utf8ToCp932("a\xE3\x82z"), "a?z");
}

TEST(Cp932, embedded_nul_bytes_survive) {
  std::string text("a\0b", 3);
  EXPECT_EQ(os::Cp932ToUtf8(text), text);
}

// File names as a Linux user writes them: what CP932 holds exactly stays CP932
// (so names inside the data keep matching), the rest is kept as escapes, and the
// path comes back byte for byte.
TEST(Cp932Path, every_name_comes_back_exactly_and_distinct_names_stay_distinct) {
  const char* const names[] = {
      "/home/u/Bücher/café.chf",
      "/home/u/Bücher/cafè.chf",
      "/home/u/Bu\xCC\x88" "cher/cafe\xCC\x81.chf",  // the same names decomposed
      "/tmp/\xE4\xBD\xA0\xE5\xA5\xBD\xF0\xA0\x80\x8B/a.edf",  // CJK outside CP932, plane 2
      "/tmp/😀/🎵.ogg",
      "/tmp/wave\xE3\x80\x9C/x",   // U+301C, which CP932 would turn into U+FF5E
      "/tmp/wave\xEF\xBD\x9E/x",   // U+FF5E itself
      "/tmp/raw\xFF\xFE\x80/x",    // bytes that are not UTF-8 at all
      "/tmp/日本/ダンス.edf",
      "plain/ascii?.txt",
  };
  std::set<std::string> seen;
  for (const char* name : names) {
    const std::string held = os::Utf8ToCp932Path(name);
    EXPECT_EQ(os::Cp932ToUtf8(held), name);
    EXPECT_TRUE(seen.insert(held).second) << name;
    if (!std::strchr(name, '?')) {
      EXPECT_EQ(held.find('?'), std::string::npos) << name;
    }
  }
  EXPECT_EQ(os::Utf8ToCp932Path("/tmp/日本/ダンス.edf"), os::Utf8ToCp932("/tmp/日本/ダンス.edf"));
  EXPECT_EQ(os::Utf8ToCp932Path("é/x.bmp"), "\xFF" "0000E9/x.bmp");
}

// Stored text is outside input: only the escapes the path conversion writes are
// read as such, so no file can smuggle a separator, a dot or a control byte in.
TEST(Cp932Path, text_that_only_looks_like_an_escape_stays_replaced) {
  const std::string kBad = "\xEF\xBF\xBD";
  const struct {
    const char* cp932;
    std::string utf8;
  } cases[] = {
      {"a\xFF" "00002F" "b", "a" + kBad + "00002Fb"},  // '/' is ASCII: never escaped
      {"a\xFE" "2E" "b", "a" + kBad + "2Eb"},          // '.' likewise
      {"\xFF" "003042", kBad + "003042"},              // hiragana a: CP932 holds it
      {"\xFF" "00D800", kBad + "00D800"},              // a surrogate
      {"\xFF" "110000", kBad + "110000"},              // past the last code point
      {"\xFF" "0000E", kBad + "0000E"},                // cut short
      {"\xFF" "00G0E9", kBad + "00G0E9"},              // not hex
      {"\xFF" "0000e9", "é"},                          // either case of hex
  };
  for (const auto& c : cases) EXPECT_EQ(os::Cp932ToUtf8(c.cp932), c.utf8) << c.cp932;
}

// A cut ends between characters: a double-byte character or a path escape
// that does not fit is left out whole, never split.
TEST(Cp932Path, a_cut_keeps_double_byte_characters_and_escapes_whole) {
  const std::string e = os::Utf8ToCp932Path("é");   // 0xFF and six hex digits
  const std::string b = os::Utf8ToCp932Path("\x80");  // a byte that is not UTF-8: 0xFE and two
  const std::string da = os::Utf8ToCp932("ダ");      // two bytes
  ASSERT_EQ(e.size(), 7u);
  ASSERT_EQ(b.size(), 3u);
  const struct {
    std::string cp932;
    size_t limit;
    std::string cut;
  } cases[] = {
      {"abc", 3, "abc"},
      {"abc", 2, "ab"},
      {"a" + da, 2, "a"},
      {"a" + da, 3, "a" + da},
      {"a" + e + "z", 7, "a"},
      {"a" + e + "z", 8, "a" + e},
      {"a" + b + "z", 3, "a"},
      {"a" + b + "z", 4, "a" + b},
      {"a\xFF" "0000", 4, "a\xFF" "00"},  // no escape, only bytes
      {"", 5, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(os::CutCp932Path(c.cp932, c.limit), c.cut) << c.cp932 << " " << c.limit;
  // What is cut comes back as the path's first characters.
  const std::string path = "/tmp/" + std::string(245, 'x') + "éé";  // 250 bytes, then two escapes
  EXPECT_EQ(os::Cp932ToUtf8(os::CutCp932Path(os::Utf8ToCp932Path(path), 259)), "/tmp/" + std::string(245, 'x') + "é");
}

TEST(Cp932, lead_byte_ranges) {
  for (int b = 0; b < 256; ++b) {
    bool expected = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(os::IsCp932LeadByte(static_cast<unsigned char>(b)), expected) << b;
  }
}

}  // namespace
