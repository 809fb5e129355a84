/*
 * Checks the timer functions against the real clock and then against a TestClock, which moves by
 * AdvanceMilliseconds and by the sleeps asked of it. That clock is a local, so each test that
 * installs one puts nullptr back before it is destroyed.
 */
#include "platform/os/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, real_clock_moves_forward_across_a_sleep) {
  int64_t before = os::QueryPerformanceCounter();
  uint32_t beforeMs = os::TimeGetTime();
  os::Sleep(5);
  EXPECT_GE(os::QueryPerformanceCounter() - before, 5 * os::QueryPerformanceFrequency() / 1000);
  // Unsigned subtraction gives the right distance even if the counter wraps between the readings.
  EXPECT_GE(static_cast<uint32_t>(os::TimeGetTime() - beforeMs), 4u);
}

TEST(Clock, test_clock_drives_every_reading_and_records_sleeps) {
  os::TestClock clock;
  os::SetClockForTesting(&clock);
  clock.AdvanceMilliseconds(1500);
  EXPECT_EQ(os::TimeGetTime(), 1500u);
  EXPECT_EQ(os::QueryPerformanceCounter(), 1500 * os::QueryPerformanceFrequency() / 1000);
  os::Sleep(1000);
  os::Sleep(0);
  EXPECT_EQ(os::TimeGetTime(), 2500u);
  EXPECT_EQ(clock.Sleeps(), (std::vector<uint32_t>{1000, 0}));
  os::SetClockForTesting(nullptr);
}

TEST(Clock, milliseconds_wrap_at_32_bits) {
  os::TestClock clock;
  os::SetClockForTesting(&clock);
  clock.AdvanceMilliseconds((int64_t{1} << 32) + 7);
  EXPECT_EQ(os::TimeGetTime(), 7u);
  os::SetClockForTesting(nullptr);
}

}  // namespace
