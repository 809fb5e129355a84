/*
 * Checks clocks that turn a raw time into a scaled, offset time, and the table of shared
 * millisecond counters that can serve as such a raw time. The clock tests set the raw time by hand
 * or advance an animation controller, while the counter tests that need time to pass install a
 * test clock. The counter table is global, so each of its tests clears it before and after use.
 */
#include "engine/model/mesh/clock/time_ctrl.h"

#include <gtest/gtest.h>

#include "engine/model/mesh/clock/system_counter.h"
#include "platform/d3dx/anim_controller.h"
#include "platform/os/clock.h"

namespace {

// A clock whose raw time the test sets.
class ManualClock : public CTimeCtrl {
 public:
  double raw = 0;
  CTimeCtrl* Clone() const override { return new ManualClock(*this); }
  double GetRawTime() override { return raw; }
  bool IsRunning() override { return true; }
};

// The constructor body runs after the clock member exists and the destructor body before it is
// gone, so the installed pointer never outlives its clock.
struct InjectedTime {
  os::TestClock clock;
  InjectedTime() { os::SetClockForTesting(&clock); }
  ~InjectedTime() { os::SetClockForTesting(nullptr); }
};

}  // namespace

TEST(Clock, relative_clock_starts_at_its_first_reading_and_follows_the_source) {
  ManualClock c;
  c.raw = 7;
  EXPECT_EQ(c.GetTime(), 0.0);
  c.raw = 8;
  EXPECT_DOUBLE_EQ(c.GetTime(), 1.0);

  c.SetSubtractOffset(0.5);
  // The restart makes the current raw time, 8, read as 5. At raw 10 that gives 5 + 2, less the
  // offset.
  c.StartAt(5);
  c.raw = 10;
  EXPECT_DOUBLE_EQ(c.GetTime(), 5 + 2 - 0.5);
}

TEST(Clock, absolute_clock_scales_the_raw_time_and_subtracts_the_offset) {
  ManualClock c;
  c.SetAbsolute(true);
  c.SetSpeed(2);
  c.SetSubtractOffset(1);
  c.raw = 3;
  // The offset is taken off after scaling: 3 * 2 - 1 = 5, where (3 - 1) * 2 would give 4.
  EXPECT_DOUBLE_EQ(c.GetTime(), 5.0);
}

TEST(Clock, speed_change_continues_from_the_current_time) {
  ManualClock c;
  c.GetTime();  // starts at raw 0
  c.raw = 4;
  EXPECT_DOUBLE_EQ(c.GetTime(), 4.0);
  // Changing the speed takes the time reached so far as the new base: 4 + (5 - 4) * 2 = 6. Scaling
  // the whole raw time would jump to 10.
  c.SetSpeed(2);
  c.raw = 5;
  EXPECT_DOUBLE_EQ(c.GetTime(), 6.0);
}

TEST(Clock, controller_clock_reads_the_controller_time_and_clones_keep_the_start_only) {
  d3dx::AnimationController* controller = nullptr;
  ASSERT_EQ(d3dx::CreateAnimationController(1, 1, 1, 0, &controller), d3dx::S_OK);
  auto* clock = new CAnimationCtrlTimeCtrl(controller, false);
  // Advancing before the first reading shows that a relative clock starts when it is read, not
  // when it is made.
  controller->AdvanceTime(2.0, nullptr);
  EXPECT_EQ(clock->GetTime(), 0.0);  // starts at controller time 2
  clock->SetSpeed(3);
  controller->AdvanceTime(1.0, nullptr);
  EXPECT_DOUBLE_EQ(clock->GetTime(), 3.0);

  CTimeCtrl* copy = clock->Clone();
  EXPECT_EQ(copy->GetSpeed(), 1.0);
  EXPECT_TRUE(copy->IsStarted());
  EXPECT_DOUBLE_EQ(copy->GetTime(), 1.0);  // same start point (raw 2), speed 1, base 0
  delete clock;
  controller->Release();  // the copy still holds one reference
  EXPECT_DOUBLE_EQ(copy->GetRawTime(), 3.0);
  delete copy;

  CAnimationCtrlTimeCtrl none(nullptr, true);
  EXPECT_EQ(none.GetTime(), 0.0);
  CVirtualTimeCtrl orphan(nullptr, false);
  EXPECT_FALSE(orphan.IsRunning());
  EXPECT_EQ(orphan.GetRawTime(), 0.0);
}

TEST(SystemCounter, a_running_counter_counts_from_its_value_and_a_stopped_one_holds_it) {
  InjectedTime time;
  ClearSystemCounters();
  const int running = AllocSystemCounter(true, 40, -1);
  const int stopped = AllocSystemCounter(false, 7, -1);
  ASSERT_EQ(running, 0);
  ASSERT_EQ(stopped, 1);
  time.clock.AdvanceMilliseconds(1450);
  EXPECT_EQ(GetSystemCounterValue(running), 1490);
  EXPECT_EQ(GetSystemCounterValue(stopped), 7);

  CSystemCountTimeCtrl clock(running, true, 0, true);
  // The counter holds milliseconds and the clock reports seconds, so 1490 becomes 1.49.
  EXPECT_DOUBLE_EQ(clock.GetRawTime(), 1.49);
  EXPECT_TRUE(clock.IsRunning());
  ClearSystemCounters();
}

TEST(SystemCounter, paused_counter_resumes_from_its_value) {
  InjectedTime time;
  ClearSystemCounters();
  const int n = AllocSystemCounter(true, 0, -1);
  ASSERT_EQ(n, 0);
  time.clock.AdvanceMilliseconds(1000);
  PauseSystemCounter(n);
  EXPECT_EQ(GetSystemCounterValue(n), 1000);
  time.clock.AdvanceMilliseconds(5000);
  EXPECT_EQ(GetSystemCounterValue(n), 1000);
  PlaySystemCounter(n);
  time.clock.AdvanceMilliseconds(250);
  EXPECT_EQ(GetSystemCounterValue(n), 1250);

  // The new speed applies only from here on: 1250 + 100 * 2 = 1450.
  SetSystemCounterSpeed(n, 2.0f);
  time.clock.AdvanceMilliseconds(100);
  EXPECT_EQ(GetSystemCounterValue(n), 1450);

  CSystemCountTimeCtrl clock(n, true, 0, true);
  EXPECT_DOUBLE_EQ(clock.GetRawTime(), 1.45);
  EXPECT_TRUE(clock.IsRunning());

  // A reset starts again from the value, at the speed it has, running or not.
  EXPECT_EQ(ResetSystemCounter(n, 300), 1);
  time.clock.AdvanceMilliseconds(50);
  EXPECT_EQ(GetSystemCounterValue(n), 400);
  PauseSystemCounter(n);
  time.clock.AdvanceMilliseconds(70);
  // Resetting a paused counter leaves it paused, so the next 30 ms do not count. After play, 10 ms
  // at speed 2 bring -20 up to 0.
  ResetSystemCounter(n, -20);
  EXPECT_EQ(GetSystemCounterValue(n), -20);
  EXPECT_FALSE(IsSystemCounterRunning(n));
  time.clock.AdvanceMilliseconds(30);
  PlaySystemCounter(n);
  time.clock.AdvanceMilliseconds(10);
  EXPECT_EQ(GetSystemCounterValue(n), 0);
  // Valid numbers run from 0 to 255, so 256 is refused with 0.
  EXPECT_EQ(ResetSystemCounter(256, 1), 0);
  ClearSystemCounters();
}

TEST(SystemCounter, table_reference_counts_and_refuses_when_full) {
  ClearSystemCounters();
  // The counters are all stopped, so their values do not depend on the real clock.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(AllocSystemCounter(false, 0, -1), i);
  EXPECT_EQ(AllocSystemCounter(false, 0, -1), -1);
  CSystemCountTimeCtrl full(-1, true, 0, false);
  EXPECT_EQ(full.GetCounter(), -1);
  EXPECT_FALSE(full.IsRunning());
  EXPECT_EQ(full.GetRawTime(), 0.0);

  // The allocation itself counts as the first reference, so this makes two. The slot becomes free
  // only when the count reaches 0, and the next allocation then takes it again.
  EXPECT_EQ(AddRefSystemCounter(3, false, 0), 2);
  EXPECT_EQ(ReleaseSystemCounter(3), 1);
  EXPECT_EQ(ReleaseSystemCounter(3), 0);
  EXPECT_FALSE(IsSystemCounterValid(3));
  EXPECT_EQ(AllocSystemCounter(false, 9, -1), 3);
  EXPECT_EQ(GetSystemCounterValue(3), 9);
  EXPECT_EQ(GetSystemCounterValue(256), 0);
  EXPECT_FALSE(IsSystemCounterRunning(-1));
  EXPECT_EQ(PauseSystemCounter(-1), 0);
  ClearSystemCounters();
}
