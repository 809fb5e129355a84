/*
 * Evaluates cubic splines through equally spaced samples, with sample k at x = k, and compares
 * them with values known without solving the spline. At passes a vector on to CubicSplineAt as
 * pointer and count. BuildCubicSpline is called directly only to show which table sizes it
 * refuses.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/util/math_functions.h"

namespace {

double At(const std::vector<double>& samples, double x) {
  return CubicSplineAt(samples.data(), static_cast<int>(samples.size()), x);
}

}  // namespace

TEST(CubicSpline, a_straight_line_is_reproduced_and_extended) {
  const std::vector<double> line = {0, 1, 2, 3, 4, 5};
  // The last two positions lie outside the samples, so they check that the line carries on past
  // both ends.
  for (double x : {0.0, 0.25, 1.5, 2.0, 3.75, 4.999, 5.0, 6.0, -0.5}) {
    EXPECT_NEAR(x, At(line, x), 1e-12) << "x = " << x;
  }
}

TEST(CubicSpline, two_samples_interpolate_linearly) {
  const std::vector<double> two = {3.0, -1.0};
  for (double x : {0.0, 0.3, 0.5, 1.0, 2.0}) EXPECT_NEAR(3.0 - 4.0 * x, At(two, x), 1e-12);
}

TEST(CubicSpline, integer_positions_return_the_samples_exactly) {
  const std::vector<double> curve = {0.0, 0.05, 0.2, 0.8, 0.95, 1.0, -3.0, 12.5};
  for (size_t k = 0; k < curve.size(); ++k) {
    EXPECT_NEAR(curve[k], At(curve, static_cast<double>(k)), 1e-12) << "k = " << k;
  }
}

TEST(CubicSpline, the_ease_curve_is_symmetric_about_its_middle) {
  const std::vector<double> ease = {0.0, 0.05, 0.2, 0.8, 0.95, 1.0};
  EXPECT_NEAR(0.5, At(ease, 2.5), 1e-12);
  // Mirrored samples add up to 1 (0.05 + 0.95, 0.2 + 0.8), so mirrored positions must too, such as
  // 2.2 and 2.8 for t = 0.3.
  for (double t : {0.3, 1.2, 1.9}) EXPECT_NEAR(1.0, At(ease, 2.5 - t) + At(ease, 2.5 + t), 1e-12);
  // Natural ends: inside the first interval the curve is straight-ish near 0 and rises.
  EXPECT_GT(At(ease, 1.5), At(ease, 1.0));
}

TEST(CubicSpline, the_spline_is_smooth_across_knots) {
  const std::vector<double> curve = {0.0, 2.0, -1.0, 4.0, 3.0};
  const double h = 1e-6;
  // Knots 1 to 3 are the ones with an interval on both sides. Even on a smooth curve the two
  // quotients differ by about h times the second derivative, so they cannot be compared exactly.
  for (int k = 1; k <= 3; ++k) {
    const double left = (At(curve, k) - At(curve, k - h)) / h;
    const double right = (At(curve, k + h) - At(curve, k)) / h;
    EXPECT_NEAR(left, right, 1e-4) << "slope at knot " << k;
  }
}

TEST(CubicSpline, tables_outside_two_to_one_hundred_and_one_samples) {
  // Sample i holds 2 * i: the accepted table gives 100 at x = 50, while the refused one gives its
  // last sample, 2 * 101 = 202.
  std::vector<double> longest(101), tooLong(102);
  for (size_t i = 0; i < tooLong.size(); ++i) tooLong[i] = static_cast<double>(i) * 2.0;
  std::copy_n(tooLong.begin(), 101, longest.begin());
  EXPECT_NEAR(100.0, At(longest, 50.0), 1e-9);
  EXPECT_NEAR(199.0, At(longest, 99.5), 1e-9);
  // One sample too many: refused, the last sample stands for the curve.
  EXPECT_EQ(202.0, At(tooLong, 50.0));
  EXPECT_EQ(7.0, At({7.0}, 3.0));
  EXPECT_EQ(0.0, CubicSplineAt(nullptr, 0, 1.0));
  CubicSpline spline;
  EXPECT_FALSE(BuildCubicSpline(&spline, tooLong.data(), 102));
  EXPECT_FALSE(BuildCubicSpline(&spline, tooLong.data(), 1));
}
