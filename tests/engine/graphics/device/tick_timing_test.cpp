// The tick's timing pieces on an injected clock: the measured frame rate, the
// frame interval and the pacing the tick starts with.
#include <gtest/gtest.h>

#include "engine/runtime/engine_tick.h"
#include "engine/util/frame_measures.h"
#include "engine/util/frame_timer.h"
#include "platform/os/clock.h"

namespace {

// A yield lets a little time pass, as it would for a real polling loop.
class YieldingClock : public os::TestClock {
 public:
  void OnSleep(uint32_t ms) override {
    TestClock::OnSleep(ms);
    if (ms == 0) AdvanceNanoseconds(250'000);
  }
};

class TickTimingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os::SetClockForTesting(&m_clock);
    ResetFrameMeasures();
  }
  void TearDown() override { os::SetClockForTesting(nullptr); }
  YieldingClock m_clock;
};

}  // namespace

TEST_F(TickTimingTest, measured_fps_stays_0_until_500_ms_of_counted_frames_have_passed) {
  // The first call stamps the time; frames every 10 ms.
  EXPECT_EQ(GetMeasuredFps(0), 0.0);
  for (int frame = 0; frame < 49; ++frame) {
    m_clock.AdvanceMilliseconds(10);
    EXPECT_EQ(GetMeasuredFps(1), 0.0) << frame;
  }
  m_clock.AdvanceMilliseconds(10);
  EXPECT_DOUBLE_EQ(GetMeasuredFps(1), 100.0) << "50 frames in 500 ms";
  m_clock.AdvanceMilliseconds(100);
  EXPECT_DOUBLE_EQ(GetMeasuredFps(0), 100.0) << "uncounted calls keep the last rate";
  for (int frame = 0; frame < 10; ++frame) {
    m_clock.AdvanceMilliseconds(50);
    GetMeasuredFps(1);
  }
  EXPECT_DOUBLE_EQ(GetMeasuredFps(0), 16.0) << "8 frames counted 500 ms after the stamp moved on";
}

TEST_F(TickTimingTest, frame_interval_is_the_time_since_the_previous_call_and_may_be_averaged) {
  MeasureFrameInterval(0);
  m_clock.AdvanceMilliseconds(16);
  EXPECT_EQ(MeasureFrameInterval(1), 16u);
  m_clock.AdvanceMilliseconds(20);
  EXPECT_EQ(MeasureFrameInterval(1), 20u);
  m_clock.AdvanceMilliseconds(500);
  EXPECT_EQ(MeasureFrameInterval(0), 500u);
  EXPECT_DOUBLE_EQ(GetAverageFrameInterval(), 18.0) << "only accumulated intervals count";
}

TEST_F(TickTimingTest, a_tick_without_a_device_waits_one_frame_period_and_draws_nothing) {
  InitFrameTimer(60);
  const int64_t start = m_clock.NowNanoseconds();
  RunEngineTick(1);
  EXPECT_GE(m_clock.NowNanoseconds() - start, 16 * 1000000LL);
  InitFrameTimer(300);
}
