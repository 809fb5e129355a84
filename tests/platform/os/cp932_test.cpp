#include "platform/os/cp932.h"

#include <gtest/gtest.h>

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

TEST(Cp932, lead_byte_ranges) {
  for (int b = 0; b < 256; ++b) {
    bool expected = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(os::IsCp932LeadByte(static_cast<unsigned char>(b)), expected) << b;
  }
}

}  // namespace
