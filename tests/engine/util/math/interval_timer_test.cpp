#include "engine/util/interval_timer.h"

#include <gtest/gtest.h>

#include "timing_clock.h"

namespace {

class IntervalTimerTest : public WithTestClock {
 protected:
  // Advances the test clock by a number of ticks of the given rate, plus a bit
  // so that truncation lands inside the tick.
  void AdvanceTicks(double ticks, double rate) {
    m_clock.AdvanceNanoseconds(static_cast<int64_t>(ticks / rate * 1e9) + 1000);
  }
};

TEST_F(IntervalTimerTest, the_first_start_measures_the_counter_for_one_second) {
  IntervalTimer timer;
  const uint32_t before = GetTimeMs();
  EXPECT_EQ(1, timer.Start(0));
  EXPECT_EQ(1000u, GetTimeMs() - before);
  EXPECT_EQ((std::vector<uint32_t>{1000}), RealSleeps());
  EXPECT_EQ(1, timer.Start(0));  // later starts do not measure again
  EXPECT_EQ(1, timer.Start(1));  // but each slot measures once
  EXPECT_EQ((std::vector<uint32_t>{1000, 1000}), RealSleeps());
}

TEST_F(IntervalTimerTest, ticks_count_from_the_start_at_the_set_rate) {
  IntervalTimer timer;
  timer.SetRate(0, 30.0);
  timer.Start(0);
  EXPECT_EQ(0, timer.Ticks(0));  // not at once
  m_clock.AdvanceNanoseconds(33'000'000);
  EXPECT_EQ(0, timer.Ticks(0));  // just short of 1 / 30 s
  m_clock.AdvanceNanoseconds(400'000);
  EXPECT_EQ(1, timer.Ticks(0));
  EXPECT_EQ(0, timer.Ticks(0));  // a second call within the same tick
  AdvanceTicks(2, 30.0);
  EXPECT_EQ(2, timer.Ticks(0));  // two tick lengths without a call

  // A new start resets the count.
  timer.Start(0);
  EXPECT_EQ(0, timer.Ticks(0));
  AdvanceTicks(1, 30.0);
  EXPECT_EQ(1, timer.Ticks(0));
}

TEST_F(IntervalTimerTest, slots_are_independent_and_default_to_sixty) {
  IntervalTimer timer;
  timer.SetRate(2, 10.0);
  timer.Start(2);
  timer.Start(3);  // measures for a second while slot 2 runs on
  timer.Start(2);
  AdvanceTicks(1, 10.0);  // 100 ms: one tick at 10/s, six at the default 60/s
  EXPECT_EQ(1, timer.Ticks(2));
  EXPECT_EQ(6, timer.Ticks(3));
}

// A counter that runs at half the reported speed: one second of sleep shows
// only half a second of counts.
class HalfSpeedClock : public PollingTestClock {
 public:
  void OnSleep(uint32_t ms) override {
    if (ms == 1000) {
      AdvanceMilliseconds(500);
      return;
    }
    PollingTestClock::OnSleep(ms);
  }
};

TEST(IntervalTimerCalibration, the_measured_rate_replaces_the_reported_one) {
  HalfSpeedClock clock;
  os::SetClockForTesting(&clock);
  IntervalTimer timer;
  timer.SetRate(0, 10.0);
  timer.Start(0);
  clock.AdvanceMilliseconds(51);  // 51 ms of counts = one tick at the measured rate
  EXPECT_EQ(1, timer.Ticks(0));
  os::SetClockForTesting(nullptr);
}

TEST_F(IntervalTimerTest, slots_outside_zero_to_three_do_nothing) {
  IntervalTimer timer;
  timer.SetRate(4, 1000.0);
  EXPECT_EQ(0, timer.Start(-1));
  EXPECT_EQ(0, timer.Start(4));
  m_clock.AdvanceMilliseconds(10);
  EXPECT_EQ(0, timer.Ticks(4));
  EXPECT_TRUE(RealSleeps().empty());
}

TEST_F(IntervalTimerTest, the_process_wide_timer_serves_the_free_functions) {
  SetIntervalTimerRate(0, 100.0);
  EXPECT_EQ(1, StartIntervalTimer(0));
  AdvanceTicks(3, 100.0);
  EXPECT_EQ(3, GetIntervalTicks(0));
  EXPECT_EQ(0, GetIntervalTicks(0));
}

}  // namespace
