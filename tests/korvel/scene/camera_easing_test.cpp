/*
 * Pins down EaseProgress, which maps step t of n to a share of the segment between 0 and 1. Fixed
 * samples give each curve its shape; the other tests cover unknown kinds, zero steps and rounding.
 */
#include "korvel/scene/camera_easing.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

struct EaseCase {
  int kind;
  double n, t, expected;
};

TEST(EaseProgress, GivesTheEasedShareOfTheSegmentForEachKind) {
  // The curves are quadratic. With t/n = 0.2, fast middle gives 2 x 0.2² = 0.08 and slow middle
  // gives (1 - 0.6²) / 2 = 0.32.
  const EaseCase cases[] = {
      {kEaseLinear, 10, 5, 0.5},     {kEaseFastStart, 10, 5, 0.75}, {kEaseSlowStart, 10, 5, 0.25},
      {kEaseFastMiddle, 10, 5, 0.5}, {kEaseSlowMiddle, 10, 5, 0.5}, {kEaseFastMiddle, 10, 2, 0.08},
      {kEaseSlowMiddle, 10, 2, 0.32}, {kEaseFastMiddle, 10, 8, 0.92}, {kEaseSlowMiddle, 10, 8, 0.68},
      {kEaseFastStart, 10, 0, 0.0},  {kEaseSlowStart, 10, 10, 1.0},
  };
  for (const EaseCase& c : cases) {
    EXPECT_NEAR(EaseProgress(c.kind, c.n, c.t), c.expected, 1e-12) << "kind " << c.kind << " t " << c.t;
  }
}

TEST(EaseProgress, UnknownKindsJumpToTheEndAndNoStepsStayAtTheStart) {
  EXPECT_EQ(EaseProgress(5, 10, 3), 1.0);
  EXPECT_EQ(EaseProgress(-1, 10, 0), 1.0);
  // Zero steps win over an unknown kind: 5 is included here and still gives 0.
  for (int kind = 0; kind <= 5; ++kind) EXPECT_EQ(EaseProgress(kind, 0, 0), 0.0) << kind;
}

TEST(EaseProgress, StaysWithinZeroAndOneAndEndsExactlyAtOneForOddStepCounts) {
  for (int kind = 0; kind <= 4; ++kind) {
    for (int n : {1, 3, 7, 11}) {
      // Exact comparison, since a segment's last key must land on its end point.
      EXPECT_EQ(EaseProgress(kind, n, n), 1.0) << "kind " << kind << " n " << n;
      EXPECT_EQ(EaseProgress(kind, n, 0), 0.0) << "kind " << kind << " n " << n;
      double last = 0.0;
      for (int t = 0; t <= n; ++t) {
        const double p = EaseProgress(kind, n, t);
        EXPECT_GE(p, last) << "kind " << kind << " n " << n << " t " << t;
        EXPECT_LE(p, 1.0);
        last = p;
      }
    }
  }
}

}  // namespace
}  // namespace korvel
