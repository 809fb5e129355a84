/*
 * Checks the conversion between frames and a clock of 120 ticks per second, and that a rate is
 * accepted only when a frame lasts a whole number of ticks.
 */
#include "korvel/timeline/items/time_base.h"

#include <gtest/gtest.h>

namespace korvel::timeline {
namespace {

TEST(TimeBase, EachProjectRateGivesWholeTicksPerFrameAndConvertsBothWays) {
  struct Case { int fps; int ticksPerFrame; };
  for (const Case c : {Case{24, 5}, Case{30, 4}, Case{60, 2}}) {
    TimeBase base;
    ASSERT_TRUE(base.SetFps(c.fps));
    EXPECT_EQ(base.Fps(), c.fps);
    EXPECT_EQ(base.TicksPerFrame(), c.ticksPerFrame);
    EXPECT_DOUBLE_EQ(base.TicksToFrames(120.0), 120.0 / c.ticksPerFrame);
    EXPECT_DOUBLE_EQ(base.FramesToTicks(base.TicksToFrames(600.0)), 600.0);
  }
}

TEST(TimeBase, RatesThatDoNotDivideASecondAreRefusedAndChangeNothing) {
  TimeBase base;
  ASSERT_TRUE(base.SetFps(60));
  // 25 fps would need 4.8 ticks per frame and 240 fps half a tick; zero and negative rates are
  // refused too.
  for (int fps : {0, -30, 7, 25, 240}) EXPECT_FALSE(base.SetFps(fps)) << fps;
  EXPECT_EQ(base.Fps(), 60);
  EXPECT_EQ(base.TicksPerFrame(), 2);
}

}  // namespace
}  // namespace korvel::timeline
