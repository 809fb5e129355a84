#include "korvel/scene/blink_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "korvel/scene/scene_limits.h"

namespace korvel {
namespace {

class BlinkScheduleTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (int c = 0; c < 3; ++c) FreeBlinkSchedule(c);
  }
};

TEST_F(BlinkScheduleTest, TheSameArgumentsAlwaysGiveTheSameFrames) {
  GenerateBlinkSchedule(0, 120, 900, 17);
  const std::vector<int32_t> first = GetBlinkSchedule(0);
  ASSERT_FALSE(first.empty());
  GenerateBlinkSchedule(2, 0, 300, 4);  // another character in between
  GenerateBlinkSchedule(0, 120, 900, 17);
  EXPECT_EQ(GetBlinkSchedule(0), first);
}

TEST_F(BlinkScheduleTest, TheSeedTakesInTheCharacterAndTheItemsPlace) {
  // seed + character x 5 + a x b: character 1 with seed 10 draws what
  // character 0 draws with seed 15.
  GenerateBlinkSchedule(1, 30, 600, 10);
  GenerateBlinkSchedule(0, 30, 600, 15);
  EXPECT_EQ(GetBlinkSchedule(1), GetBlinkSchedule(0));
  GenerateBlinkSchedule(2, 0, 600, 9000 + 10);  // a x b moved into the seed
  GenerateBlinkSchedule(0, 15, 600, 10);
  EXPECT_NE(GetBlinkSchedule(0), GetBlinkSchedule(1));
}

TEST_F(BlinkScheduleTest, BlinksStartWithinTheItemAndKeepTheirSpacing) {
  for (uint32_t seed = 0; seed < 40; ++seed) {
    GenerateBlinkSchedule(1, 500, 2000, seed);
    const std::vector<int32_t>& s = GetBlinkSchedule(1);
    for (size_t i = 0; i < s.size(); ++i) {
      EXPECT_GE(s[i], 500);
      if (i == 0) continue;
      // A second blink follows 4 frames after the first; the next try comes
      // 42 frames after the first blink, so 38 after a second one.
      const int32_t gap = s[i] - s[i - 1];
      EXPECT_TRUE(gap == 4 || gap >= 38) << "seed " << seed << " gap " << gap;
      if (gap == 4 && i >= 2) {
        EXPECT_NE(s[i - 1] - s[i - 2], 4) << "never three in a row";
      }
    }
  }
}

TEST_F(BlinkScheduleTest, ABlinkCoversItsStartFrameAndTheNextOnly) {
  int32_t start = -1;
  for (uint32_t seed = 0; start < 0 && seed < 100; ++seed) {
    GenerateBlinkSchedule(0, 10, 200, seed);
    if (!GetBlinkSchedule(0).empty()) start = GetBlinkSchedule(0).front();
  }
  ASSERT_GE(start, 10);
  EXPECT_EQ(IsBlinkFrame(0, start - 1), 0);
  EXPECT_EQ(IsBlinkFrame(0, start), 1);
  EXPECT_EQ(IsBlinkFrame(0, start + 1), 1);
  if (GetBlinkSchedule(0).size() == 1 || GetBlinkSchedule(0)[1] != start + 2) {
    EXPECT_EQ(IsBlinkFrame(0, start + 2), 0);
  }
  FreeBlinkSchedule(0);
  EXPECT_TRUE(GetBlinkSchedule(0).empty());
  EXPECT_EQ(IsBlinkFrame(0, start), 0);
}

TEST_F(BlinkScheduleTest, ShortOrEmptyItemsAndBadCharactersScheduleNothingHarmful) {
  GenerateBlinkSchedule(0, 5, 0, 1);
  EXPECT_TRUE(GetBlinkSchedule(0).empty());
  GenerateBlinkSchedule(0, 5, -40, 1);
  EXPECT_TRUE(GetBlinkSchedule(0).empty());
  GenerateBlinkSchedule(3, 5, 100, 1);
  EXPECT_TRUE(GetBlinkSchedule(3).empty());
  EXPECT_EQ(IsBlinkFrame(-1, 5), 0);
  // A corrupt length: only its first ten hours at 60 fps are scheduled, and
  // the seed arithmetic wraps instead of overflowing.
  GenerateBlinkSchedule(0, INT32_MAX - 10, INT32_MAX, 1);
  EXPECT_LE(GetBlinkSchedule(0).size(), static_cast<size_t>(kBlinkScheduleMaxFrames / 40));
}

}  // namespace
}  // namespace korvel
