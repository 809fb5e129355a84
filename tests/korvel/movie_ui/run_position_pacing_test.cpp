// The pacing of the timeline's repaints during a movie run: every position is
// handed on, the window repaints at most once an interval, and the newest
// position always reaches it.
#include "korvel/movie_ui/run_position_pacing.h"

#include <gtest/gtest.h>

#include <QTest>
#include <vector>

namespace korvel::movie_ui {
namespace {

TEST(RefreshPacingTest, RefreshesAtOnceOnlyAnIntervalAfterTheLastAndWaitsOtherwise) {
  struct Step {
    int64_t now;
    int64_t answer;  // of Ask; -2: Done(now) instead
  };
  const std::vector<Step> steps = {
      {1000, 0},    // the first refresh runs at once, whatever the clock
      {1010, 90},   // too soon: wait to one interval after the last
      {1050, -1},   // a refresh already waits: it will show this one too
      {1100, -2},   // the waiting one ran
      {1150, 50},   //
      {1200, -2},   //
      {1400, 0},    // long after: at once
      {1399, 0},    // a clock that went back does not hold refreshes off
  };
  RefreshPacing pacing(100);
  for (const Step& s : steps) {
    if (s.answer == -2) {
      pacing.Done(s.now);
    } else {
      EXPECT_EQ(pacing.Ask(s.now), s.answer) << "at " << s.now;
    }
  }
}

TEST(PacedRunPositionTest, EveryPositionIsHandedOnAndTheNewestIsRepaintedAfterABurst) {
  std::vector<int32_t> values;
  int refreshes = 0;
  int32_t shownAtRefresh = -1;
  auto show = PacedRunPosition([&](int32_t ticks) { values.push_back(ticks); },
                               [&] {
                                 ++refreshes;
                                 shownAtRefresh = values.back();
                               });
  // A burst of frames, as a fast run steps them: one repaint at once.
  for (int32_t t = 4; t <= 40; t += 4) show(t);
  EXPECT_EQ(values.size(), 10u);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(shownAtRefresh, 4);
  // The burst's last position is repainted once the interval is over.
  ASSERT_TRUE(QTest::qWaitFor([&] { return refreshes == 2; }, 5000));
  EXPECT_EQ(shownAtRefresh, 40);
  QTest::qWait(int(2 * kRunPositionRefreshMs));
  EXPECT_EQ(refreshes, 2) << "nothing new came: no more repaints";
}

}  // namespace
}  // namespace korvel::movie_ui
