// The category lists' decisions, the number fields and the lengths of the
// default-interpolation bar.
#include <gtest/gtest.h>

#include "korvel/tabs/dance/interpolation_bar_model.h"
#include "korvel/tabs/shared/category_strip.h"
#include "korvel/tabs/shared/number_text.h"

namespace korvel::tabs {
namespace {

// Runs tables of cases through small decision functions and compares each result with the expected
// row. A press becomes a list of picked categories, a typed text becomes a checked number, and a
// frame count becomes ticks. The functions take all their inputs as arguments, so the order of the
// cases does not matter; only the strip carries a selection from one call to the next.
TEST(CategoryList, APressPicksAnotherCategoryClosesOutsideAndKeepsTheListOpenOtherwise) {
  const auto& buttons = DanceCategoryButtons();
  const struct {
    const char* what;
    int current, x, y;
    std::vector<int> picks;
  } cases[] = {
      {"another category's button", 0, 30, 25, {1}},
      {"the デモ button", 0, 30, 72, {6}},
      {"the current category's button", 1, 30, 25, {}},
      {"between two buttons", 0, 30, 17, {}},
      {"on a button's edge", 0, 4, 25, {}},
      {"outside below", 3, 30, 120, {3}},
      {"outside left", 3, -1, 25, {3}},
  };
  // An empty list means the press picks nothing. A press outside hands back the current category,
  // so current 3 pressed at y 120 gives {3}.
  for (const auto& c : cases)
    EXPECT_EQ(CategoryListPicks(buttons, c.current, c.x, c.y, kDanceCategoryListWidth, kDanceCategoryListHeight),
              c.picks)
        << c.what;

  // A new strip has category 0 selected, which is why pressing letter 0 reports no change.
  CategoryStrip strip(7);
  EXPECT_FALSE(strip.PressLetter(0)) << "the category shown";
  EXPECT_TRUE(strip.PressLetter(6));
  EXPECT_TRUE(strip.IsSelected(6));
  strip.SetCategory(-1);
  for (int c = 0; c < 7; ++c) EXPECT_FALSE(strip.IsSelected(c)) << "no category marks no button";
}

TEST(NumberFields, ABadTextGivesTheLastValidOneBackAndNumbersAreClamped) {
  const struct {
    const char* text;
    const char* last;
    const char* shown;
    int value;
    bool restored;
  } cases[] = {
      {"15", "1", "15", 15, false},  {"0", "1", "1", 1, false},     {"1000", "1", "999", 999, false},
      {"", "12", "12", 12, true},    {"1a", "12", "12", 12, true},  {"-3", "12", "1", 1, false},
      {"-", "7", "7", 7, true},      {"99999999999999", "5", "999", 999, false},
  };
  // A number out of range is clamped and not marked restored, even one too long for an int. Text
  // that is no number, such as "1a", falls back to the last text.
  for (const auto& c : cases) {
    const CheckedNumber n = CheckNumberText(c.text, c.last, 1, 999);
    EXPECT_EQ(n.text, c.shown) << c.text;
    EXPECT_EQ(n.value, c.value) << c.text;
    EXPECT_EQ(n.restored, c.restored) << c.text;
  }
  EXPECT_EQ(ToHalfWidth("１５ａ　Ｂ拍"), "15a B拍");
}

TEST(InterpolationBar, LengthsInFramesBecomeTicksAtTheProjectsFrameRate) {
  const struct {
    const char* backward;
    int fps;
    const char* shown;
    int ticks;
  } cases[] = {
      {"15", 30, "15", 60},   {"15", 24, "15", 75},   {"15", 60, "15", 30},   {"１５", 30, "15", 60},
      {"", 30, "0", 0},       {"abc", 24, "0", 0},    {"999", 60, "999", 1998}, {"０", 30, "0", 0},
      {"ａｂ", 30, "0", 0},     {"7x", 30, "7", 28},    {"-5", 30, "0", 0},        // no number gives 0, none is below 0
  };
  for (const auto& c : cases) {
    // 120 / fps is the ticks in one frame: 4 at 30 fps, 5 at 24, 2 at 60. So 15 frames give 60, 75
    // or 30 ticks.
    const BlendBarLengths l = ApplyBlendLengths("0", c.backward, 120 / c.fps);
    EXPECT_EQ(l.backwardText, c.shown) << c.backward << " at " << c.fps;
    EXPECT_EQ(l.backwardTicks, c.ticks) << c.backward << " at " << c.fps;
    EXPECT_EQ(l.forwardTicks, 0);
  }
  // 62 ticks at 4 per frame are 15.5 frames; the shown length drops the half.
  const BlendBarLengths loaded = BlendLengthsFromTicks(12, 62, 4);
  EXPECT_EQ(loaded.forwardText, "3");
  EXPECT_EQ(loaded.backwardText, "15");
}

}  // namespace
}  // namespace korvel::tabs
