/*
 * Checks the plane helpers: rounding, the angle of a point around a centre, and the circle through
 * three points. The circle comes from intersecting two perpendicular bisectors. When the points
 * are collinear or coincide, the longest side serves as the diameter instead, and the returned
 * kind tells which case applied. The coordinates are chosen so that results can be worked out by
 * hand.
 */
#include "korvel/scene/plane_geometry.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(PlaneGeometry, RoundHalfAwayRoundsHalvesAwayFromZero) {
  EXPECT_EQ(RoundHalfAway(2.5), 3.0);
  EXPECT_EQ(RoundHalfAway(-2.5), -3.0);
  EXPECT_EQ(RoundHalfAway(2.49), 2.0);
  EXPECT_EQ(RoundHalfAway(-0.4), 0.0);
}

TEST(PlaneGeometry, PlaneAngleCountsFromTheFirstAxisTowardTheSecond) {
  const PlanePoint c{0, 0};
  EXPECT_NEAR(PlaneAngle(c, {1, 0}), 0.0, 1e-4);
  EXPECT_NEAR(PlaneAngle(c, {0, 1}), 90.000005, 1e-6);
  EXPECT_GT(PlaneAngle(c, {0, 1}), 90.0);  // the single-precision pi shows
  EXPECT_NEAR(PlaneAngle(c, {-1, 0}), 180.0, 1e-4);
  // The arctangent of 1 is 45, and left of the centre 180 is added. On the right nothing is added,
  // so (1, -1) stays at -45 and callers cannot expect a range of 0 to 360.
  EXPECT_NEAR(PlaneAngle(c, {-1, -1}), 225.0, 1e-4);
  EXPECT_NEAR(PlaneAngle(c, {1, -1}), -45.0, 1e-4);
  EXPECT_NEAR(PlaneAngle(c, {1, 1}), 45.0, 1e-4);
  // Straight below and the centre itself fall through to the raw angle 0.
  EXPECT_EQ(PlaneAngle(c, {0, -1}), 0.0);
  EXPECT_EQ(PlaneAngle(c, c), 0.0);
}

TEST(PlaneGeometry, CircleThroughThreePointsHasARoundedCentreAndAPaddedRadius) {
  double r = 0;
  int kind = 0;
  // The bisectors y = 10 - x and y = x - 10 meet at (10, 0), which lies 10 from each point; the
  // radius comes back as 10.5.
  const PlanePoint centre = CircleThroughPoints({0, 0}, {10, 10}, {20, 0}, &r, &kind);
  EXPECT_EQ(centre.first, 10.0);
  EXPECT_EQ(centre.second, 0.0);
  EXPECT_DOUBLE_EQ(r, 10.5);
  EXPECT_EQ(kind, kCircleThroughAll);

  // A pair on one level: the other two bisectors are taken.
  kind = 0;
  // The bisector of a level pair is vertical and has no finite slope. The other two, y = x and y =
  // 5, meet at (5, 5).
  const PlanePoint c2 = CircleThroughPoints({0, 0}, {10, 0}, {0, 10}, &r, &kind);
  EXPECT_EQ(c2.first, 5.0);
  EXPECT_EQ(c2.second, 5.0);
  EXPECT_EQ(kind, kCircleThroughAll);
}

TEST(PlaneGeometry, DegeneratePointsGiveTheLongestSidesCircle) {
  double r = 0;
  int kind = 0;
  PlanePoint c = CircleThroughPoints({0, 0}, {10, 0}, {20, 0}, &r, &kind);
  EXPECT_EQ(kind, kCircleCollinear);
  EXPECT_EQ(c.first, 10.0);
  // Half of the 20 between the outer points, without the padding of the three-point case.
  EXPECT_EQ(r, 10.0);

  kind = 0;
  c = CircleThroughPoints({3, 4}, {3, 4}, {3, 4}, &r, &kind);
  EXPECT_EQ(kind, kCircleSamePoint);
  EXPECT_EQ(r, 0.0);

  // Collinear on a slant: equal bisector slopes.
  kind = 0;
  c = CircleThroughPoints({0, 0}, {1, 1}, {4, 4}, &r, &kind);
  EXPECT_EQ(kind, kCircleCollinear);
  EXPECT_DOUBLE_EQ(c.first, 2.0);
  EXPECT_DOUBLE_EQ(r, PlaneDistance({0, 0}, {4, 4}) / 2);
}

TEST(PlaneGeometry, LongestSideCirclePicksTheStrictlyLongestSide) {
  double r = 0;
  PlanePoint c = LongestSideCircle({0, 0}, {6, 0}, {1, 1}, &r);  // P1-P2 longest
  EXPECT_EQ(c.first, 3.0);
  EXPECT_EQ(r, 3.0);
  // The same triangle with its points renumbered, so the longest side has to be found in another
  // position.
  c = LongestSideCircle({1, 1}, {0, 0}, {6, 0}, &r);  // P2-P3 longest
  EXPECT_EQ(c.first, 3.0);
  EXPECT_EQ(r, 3.0);
  PlanePoint mid;
  double slope = 0;
  // A level segment is refused because the slope of its bisector would need a division by zero.
  EXPECT_FALSE(PerpendicularBisector({0, 2}, {5, 2}, &mid, &slope));
  ASSERT_TRUE(PerpendicularBisector({0, 0}, {10, 10}, &mid, &slope));
  EXPECT_EQ(slope, -1.0);
}

}  // namespace
}  // namespace korvel
