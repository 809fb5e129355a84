/*
 * Checks the mapping from a syllable, in kana or romanised, to a mouth shape and a level. Text is
 * converted from UTF-8 to CP932 before the lookup, except for the dash, which is passed as it is.
 * The dash checks depend on the call made just before them, so their order matters.
 */
#include "korvel/media/kana_mouth_shape.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/os/cp932.h"

namespace {

int ShapeOf(const char* utf8, float* level) { return KanaToMouthShape(os::Utf8ToCp932(utf8), level); }

TEST(KanaToMouthShape, kana_and_romanised_syllables_give_their_vowel_shape_at_full_level) {
  struct Case {
    const char* syllable;
    int shape;
  } cases[] = {
      {"ka", kMouthA},   {"a", kMouthA},   {"きゃ", kMouthA}, {"ぱ", kMouthA},  {"ゃ", kMouthA},
      {"shi", kMouthI},  {"ゐ", kMouthI},  {"ぴぃ", kMouthI}, {"nu", kMouthU},  {"ヴ", kMouthU},
      {"りゅ", kMouthU}, {"te", kMouthE},  {"てゃ", kMouthE}, {"ぇ", kMouthE},  {"to", kMouthO},
      {"とぅ", kMouthO}, {"を", kMouthO},  {"n", kMouthN},    {"ん", kMouthN},  {"x", kMouthA},
      {"", kMouthA},     {"KA", kMouthA},  {"KI", kMouthA},   {"N", kMouthA},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a call that leaves the level unwritten fails the
    // check.
    float level = -1.0f;
    EXPECT_EQ(ShapeOf(c.syllable, &level), c.shape) << c.syllable;
    EXPECT_EQ(level, 1.0f) << c.syllable;
  }
}

TEST(KanaToMouthShape, letters_are_not_found_inside_double_byte_characters) {
  // The second bytes of these katakana are 'i' (0x69) and 'n' (0x6E); they are
  // not in the lists, so they take the default shape.
  float level = 0.0f;
  EXPECT_EQ(ShapeOf("ナ", &level), kMouthA);
  EXPECT_EQ(ShapeOf("ハ", &level), kMouthA);
  // The trailing o is a letter of its own here, so it gives the shape although the kana before it
  // matches nothing.
  EXPECT_EQ(ShapeOf("ナo", &level), kMouthO);
}

TEST(KanaToMouthShape, a_dash_repeats_the_previous_shape_and_level_without_changing_them) {
  float level = 0.0f;
  ASSERT_EQ(ShapeOf("shi", &level), kMouthI);
  level = -1.0f;
  EXPECT_EQ(KanaToMouthShape("-", &level), kMouthI);
  EXPECT_EQ(level, 1.0f);
  EXPECT_EQ(KanaToMouthShape("-", &level), kMouthI);
  ASSERT_EQ(ShapeOf("ん", &level), kMouthN);
  EXPECT_EQ(KanaToMouthShape("-", &level), kMouthN);
}

}  // namespace
