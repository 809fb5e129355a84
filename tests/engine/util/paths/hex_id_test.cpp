/*
 * Checks the conversion between 16 bytes and 32 hex digits in both directions. HexToBytes fills
 * all 16 bytes even from short text, and returns 0 for good text and 1 for short or bad text.
 * BytesToHex writes lower-case digits and a closing zero, so its buffer needs 33 characters.
 */
#include "engine/util/hex_id.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A bad pair costs one byte: "zz" gives 0x00, the pairs after it are still read, and the result is
// 1.
TEST(HexId, parses_digits_and_reports_short_or_bad_text) {
  struct Case {
    const char* text;
    std::vector<uint8_t> bytes;  // the leading bytes; the rest must be zero
    int result;
  } cases[] = {
      {"00112233445566778899AABBCCDDEEFF",
       {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}, 0},
      {"0123", {0x01, 0x23}, 1},
      {"0g", {0x00}, 1},
      {"abc", {0xab}, 1},  // an odd digit at the end is dropped
      {"", {}, 1},
      {"zz112233445566778899aabbccddeeff",
       {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}, 1},
      // Text beyond 32 digits is not read.
      {"ffffffffffffffffffffffffffffffff99", std::vector<uint8_t>(16, 0xff), 0},
  };
  for (const Case& c : cases) {
    uint8_t out[16];
    // The filler shows that bytes the text does not supply are set to zero, not left alone.
    std::memset(out, 0x5A, sizeof(out));
    EXPECT_EQ(HexToBytes(out, c.text), c.result) << c.text;
    std::vector<uint8_t> expected = c.bytes;
    expected.resize(16, 0);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 16), expected) << c.text;
  }
}

TEST(HexId, bytes_become_lower_case_digits_and_round_trip) {
  uint8_t bytes[16];
  std::memset(bytes, 0xAB, sizeof(bytes));
  char text[33];
  std::memset(text, 'x', sizeof(text));
  BytesToHex(text, bytes);
  EXPECT_STREQ(text, "abababababababababababababababab");
  const uint8_t id[16] = {0, 1, 2, 3, 0x10, 0x7f, 0x80, 0xff, 9, 8, 7, 6, 5, 4, 3, 0xc0};
  BytesToHex(text, id);
  uint8_t back[16];
  EXPECT_EQ(HexToBytes(back, text), 0);
  EXPECT_EQ(std::memcmp(back, id, 16), 0);
}

}  // namespace
