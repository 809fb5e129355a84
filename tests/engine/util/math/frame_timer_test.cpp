/*
 * Runs the frame pacing against a test clock, so waits take no real time and can be checked to the
 * millisecond. InitFrameTimer sets the rate and the moment the first period counts from;
 * WaitNextFrame then sleeps or polls until the period is over. Each poll moves the test clock on a
 * little, without which the polling would never end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/util/frame_timer.h"
#include "engine/util/physics_time_step.h"
#include "timing_clock.h"

namespace {

class FrameTimer : public WithTestClock {};

TEST_F(FrameTimer, the_period_is_a_whole_number_of_milliseconds) {
  struct Case {
    int32_t rate, periodMs;
  };
  // The period is 1000 / rate cut to a whole number: 1000 / 60 = 16.67 gives 16, and 1000 / 2000 =
  // 0.5 gives 0. Rate 0 gives 0 as well.
  const std::vector<Case> cases = {{60, 16}, {30, 33}, {300, 3}, {7, 142}, {0, 0}, {1000, 1}, {2000, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(1, InitFrameTimer(c.rate));
    EXPECT_EQ(c.periodMs, GetFramePeriodMs()) << "rate " << c.rate;
    EXPECT_EQ(static_cast<double>(c.rate), GetFrameRate());
  }
}

TEST_F(FrameTimer, setting_the_rate_sets_the_physics_step_and_zero_keeps_it) {
  InitFrameTimer(30);
  EXPECT_FLOAT_EQ(1.0f / 30.0f, GetPhysicsTimeStep());
  InitFrameTimer(0);
  EXPECT_FLOAT_EQ(1.0f / 30.0f, GetPhysicsTimeStep());
  InitFrameTimer(300);
  EXPECT_FLOAT_EQ(1.0f / 300.0f, GetPhysicsTimeStep());
}

TEST_F(FrameTimer, wait_sleeps_in_thirds_then_polls_to_the_frame_edge) {
  InitFrameTimer(60);
  const uint32_t start = GetTimeMs();
  WaitNextFrame();
  const uint32_t end = GetTimeMs();
  EXPECT_EQ(16u, end - start);
  // 16 ms left: sleep 5 while more than 3 remain (at 0, 5 and 10 ms), then poll.
  EXPECT_EQ((std::vector<uint32_t>{5, 5, 5}), RealSleeps());

  // The next period counts from the end of this wait.
  m_clock.AdvanceMilliseconds(10);
  // Ten of the 16 ms are already used up, so this wait lasts 6 ms.
  WaitNextFrame();
  EXPECT_EQ(end + 16, GetTimeMs());
}

TEST_F(FrameTimer, an_overlong_frame_does_not_wait_and_is_not_made_up) {
  InitFrameTimer(60);
  m_clock.AdvanceMilliseconds(100);
  const uint32_t before = GetTimeMs();
  WaitNextFrame();
  EXPECT_EQ(before, GetTimeMs());
  EXPECT_TRUE(m_clock.Sleeps().empty());
  // The following frame gets a full period again.
  WaitNextFrame();
  EXPECT_EQ(before + 16, GetTimeMs());
}

TEST_F(FrameTimer, high_rates_only_poll_and_rate_zero_never_waits) {
  InitFrameTimer(300);
  const uint32_t start = GetTimeMs();
  WaitNextFrame();
  EXPECT_EQ(3u, GetTimeMs() - start);
  // A period of 3 ms is not more than the 3 ms below which sleeping stops, so the whole wait is
  // polling.
  EXPECT_TRUE(RealSleeps().empty());

  InitFrameTimer(0);
  const uint32_t before = GetTimeMs();
  for (int i = 0; i < 3; ++i) WaitNextFrame();
  EXPECT_EQ(before, GetTimeMs());
}

TEST_F(FrameTimer, pacing_holds_across_the_wrap_of_the_millisecond_clock) {
  m_clock.AdvanceMilliseconds((int64_t{1} << 32) - 6);
  InitFrameTimer(60);
  const uint32_t start = GetTimeMs();
  WaitNextFrame();
  // Unsigned subtraction stays right across the wrap: from 4294967290 to 10, for example, is 16
  // modulo 2^32.
  EXPECT_EQ(16u, static_cast<uint32_t>(GetTimeMs() - start));
  EXPECT_LT(GetTimeMs(), start);  // the clock has wrapped
}

}  // namespace
