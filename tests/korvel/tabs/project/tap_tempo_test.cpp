// The tap-tempo arithmetic on a scripted clock: evenly spaced taps, the
// rounding of the result, a reset, and two taps in the same millisecond.
#include "korvel/tabs/project/tap_tempo.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvel::tabs {
namespace {

struct ScriptedClock {
  uint32_t now = 0;
  TapTempo::Clock Get() {
    return [this] { return now; };
  }
};

void TapAt(TapTempo& tap, ScriptedClock& clock, const std::vector<uint32_t>& times) {
  for (uint32_t t : times) {
    clock.now = t;
    tap.OnTap();
  }
}

TEST(TapTempo, FourEvenTapsMeasureThreeIntervals) {
  ScriptedClock clock;
  TapTempo tap(clock.Get());
  TapAt(tap, clock, {1000, 1500, 2000, 2500});
  EXPECT_EQ(tap.CountText(), "3");
  EXPECT_EQ(tap.IntervalText(), "500");
  EXPECT_EQ(tap.AverageIntervalText(), "500.00");
  EXPECT_EQ(tap.BpmText(), "120.00");
  EXPECT_EQ(tap.AverageBpmText(), "120.00");
  EXPECT_EQ(tap.GetRoundedAverageBpm(), 120);
}

TEST(TapTempo, TheResultRoundsHalfUp) {
  struct Case {
    std::vector<uint32_t> times;
    int expected;
  };
  // 60000 x intervals / span: taps 502 ms apart give 119.52, 503 ms 119.28.
  const std::vector<Case> cases = {{{0, 502}, 120}, {{0, 503}, 119}, {{0, 500, 1004}, 120}, {{0, 1000}, 60}};
  for (const Case& c : cases) {
    ScriptedClock clock;
    TapTempo tap(clock.Get());
    TapAt(tap, clock, c.times);
    EXPECT_EQ(tap.GetRoundedAverageBpm(), c.expected) << tap.AverageBpmText();
  }
}

TEST(TapTempo, AResetThenOneTapShowsZerosAndSameMillisecondTapsMeasureNothing) {
  ScriptedClock clock;
  TapTempo tap(clock.Get());
  TapAt(tap, clock, {0, 400});
  tap.OnReset();
  EXPECT_EQ(tap.CountText(), "");
  EXPECT_EQ(tap.AverageBpmText(), "");
  TapAt(tap, clock, {900});
  EXPECT_EQ(tap.CountText(), "0");
  EXPECT_EQ(tap.BpmText(), "0.00");
  EXPECT_EQ(tap.AverageIntervalText(), "0.00");
  // A second press in the same millisecond (key repeat) is no interval.
  TapAt(tap, clock, {900, 1400, 1400});
  EXPECT_EQ(tap.CountText(), "1");
  EXPECT_EQ(tap.BpmText(), "120.00");
  EXPECT_EQ(tap.GetRoundedAverageBpm(), 120);
}

}  // namespace
}  // namespace korvel::tabs
