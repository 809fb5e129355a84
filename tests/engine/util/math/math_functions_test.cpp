/*
 * Checks the angle, screen geometry and vector helpers against values worked out by hand. The
 * angle functions wrap differently: DegToRad and RadToDeg add or remove one turn at most, while
 * WrapDegrees brings a finite value all the way into -360 to 360. Screen y grows downward, so
 * PolarY and AngleToPoint count upward as the positive direction.
 */
#include "engine/util/math_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kPiD = 3.14159265358979323846;

}  // namespace

TEST(AngleConversion, degrees_to_radians_wraps_once_into_zero_to_two_pi) {
  struct Case {
    double degrees, radians;
  };
  // One turn at most is added or taken off: -90 becomes 270 degrees, or 4.712389, while 720
  // becomes 360 and stays at 6.2831855.
  const std::vector<Case> cases = {
      {360, 6.2831855}, {0, 0}, {180, 3.1415927}, {370, 0.1745329}, {-90, 4.712389}, {720, 6.2831855},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.radians, DegToRad(c.degrees), 1e-6) << c.degrees;
  EXPECT_EQ(static_cast<double>(6.2831855f), DegToRad(360));  // equals 2pi, so not wrapped to 0
}

TEST(AngleConversion, radians_to_degrees_wraps_once_into_zero_to_360) {
  EXPECT_NEAR(270.0, RadToDeg(-kPiD / 2), 1e-5);
  EXPECT_NEAR(90.0, RadToDeg(kPiD / 2), 1e-5);
  // The single-precision pi makes the exact 2pi fall just short of 360.
  const double full = RadToDeg(2 * kPiD);
  EXPECT_LT(full, 360.0);
  EXPECT_NEAR(359.99999, full, 1e-4);
  // This input is exactly twice the single-precision pi, so it comes to 360 and wraps to 0, where
  // the slightly smaller double above does not.
  EXPECT_NEAR(0.0, RadToDeg(static_cast<double>(6.2831855f)), 1e-9);
}

TEST(AngleConversion, wrap_degrees_steps_by_360_into_minus_to_plus_360) {
  struct Case {
    double in, out;
  };
  // Both ends count as in range, and the steps stop once the value is there: 730 goes to 370 and
  // then 10, but 720 and 360e9 stop at 360, not 0.
  const std::vector<Case> cases = {
      {720, 360}, {-400, -40}, {360, 360}, {-360, -360}, {730, 10}, {-1000, -280}, {45.5, 45.5},
      {360e9 + 90, 90}, {-(360e9 + 90), -90}, {360e9, 360}, {1e30, std::fmod(1e30, 360.0)},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.out, WrapDegrees(c.in), 1e-3) << c.in;
  // Values that stepping could never bring into range return at once.
  EXPECT_TRUE(std::isnan(WrapDegrees(std::numeric_limits<double>::infinity())));
  EXPECT_TRUE(std::isnan(WrapDegrees(std::nan(""))));
}

TEST(NextPowerOfTwo, rounds_up_to_a_power_of_two_up_to_two_to_the_thirty) {
  struct Case {
    int32_t n, p;
  };
  // Zero and negative input give 1. Above 2^30 the next power, 2^31, does not fit in int32_t, so
  // the result is 0.
  const std::vector<Case> cases = {
      {1, 1}, {2, 2}, {3, 4}, {1025, 2048}, {0, 1}, {-5, 1}, {1 << 30, 1 << 30}, {(1 << 30) + 1, 0},
      {std::numeric_limits<int32_t>::max(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.p, NextPowerOfTwo(c.n)) << c.n;
}

TEST(ScreenGeometry, polar_offsets_and_angles_use_a_downward_y) {
  EXPECT_NEAR(0.0, PolarX(2, kPiD / 2), 1e-12);
  EXPECT_NEAR(-2.0, PolarY(2, kPiD / 2), 1e-12);  // "up" on screen
  // From (0,0) to a point above it on screen (smaller y) is +90 degrees.
  EXPECT_NEAR(kPiD / 2, AngleToPoint(0, 0, 0, -5), 1e-12);
  EXPECT_NEAR(0.0, AngleToPoint(1, 1, 4, 1), 1e-12);
  // The second point is 3 across and 4 up from the first, a distance of 5, so polar offsets of
  // radius 5 at this angle must lead back to it.
  const double a = AngleToPoint(10, 20, 13, 16);
  EXPECT_NEAR(13.0, 10 + PolarX(5, a), 1e-9);
  EXPECT_NEAR(16.0, 20 + PolarY(5, a), 1e-9);
  const d3dx::Vector2 p{10, 20}, q{13, 16};
  EXPECT_DOUBLE_EQ(5.0, Distance2D(&p, &q));
  const d3dx::Vector3 u{1, 2, 3}, v{4, 14, 7};
  EXPECT_NEAR(13.0, Distance3D(&u, &v), 1e-6);
}

TEST(VectorHelpers, normalize_safe_refuses_tiny_vectors_and_leaves_the_output) {
  d3dx::Vector3 out{7, 8, 9};
  const d3dx::Vector3 zero{}, tiny{1e-7f, 0, 0}, v{0, 3, 4};
  EXPECT_EQ(0, Vec3NormalizeSafe(&out, &zero));
  EXPECT_EQ(0, Vec3NormalizeSafe(&out, &tiny));
  EXPECT_TRUE((out == d3dx::Vector3{7, 8, 9}));
  EXPECT_EQ(1, Vec3NormalizeSafe(&out, &v));
  EXPECT_FLOAT_EQ(0.6f, out.y);
  EXPECT_FLOAT_EQ(0.8f, out.z);
}

TEST(VectorHelpers, set_cross_and_dot) {
  d3dx::Vector3 a, b, c;
  EXPECT_EQ(&a, Vec3Set(&a, 1, 2, 3));
  Vec3Set(&b, 4, 5, 6);
  Vec3Cross(&c, &a, &b);
  EXPECT_TRUE((c == d3dx::Vector3{-3, 6, -3}));
  EXPECT_FLOAT_EQ(32.0f, Vec3Dot(&a, &b));
  // Double precision keeps the exact product of large values.
  const d3dx::Vector3 big1{16777216.0f, 1.0f, 0}, big2{1.0f, 16777217.0f, 0};
  Vec3Cross(&c, &big1, &big2);
  // z is x1 * y2 - y1 * x2. The literal 16777217.0f rounds to 16777216, as a float has 24 bits of
  // precision, so both large factors are 16777216.
  EXPECT_EQ(static_cast<float>(16777216.0 * 16777216.0 - 1.0), c.z);
}

TEST(VectorHelpers, rotate_vector_turns_by_degrees_as_the_d3dx_rotations) {
  d3dx::Vector3 out;
  RotateVectorY(&out, 0, 0, 1, 90);
  EXPECT_NEAR(1.0f, out.x, 1e-6f);
  EXPECT_NEAR(0.0f, out.z, 1e-6f);
  RotateVectorX(&out, 0, 1, 0, 90);
  EXPECT_NEAR(1.0f, out.z, 1e-6f);
  RotateVectorZ(&out, 1, 0, 0, 90);
  EXPECT_NEAR(1.0f, out.y, 1e-6f);
  RotateVectorZ(&out, 2, 0, 5, 180);
  EXPECT_NEAR(-2.0f, out.x, 1e-6f);
  EXPECT_NEAR(5.0f, out.z, 1e-6f);
}

TEST(VectorHelpers, normalize_matrix_columns_gives_unit_columns) {
  // Read by column, the first is 3, 4, 0, 0 with length 5. The third is four ones with length 2,
  // so 0.5 each, which shows that the fourth row counts towards the length.
  d3dx::Matrix m(3, 0, 1, 0, 4, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0);
  NormalizeMatrixColumns(&m);
  EXPECT_FLOAT_EQ(0.6f, m._11);
  EXPECT_FLOAT_EQ(0.8f, m._21);
  EXPECT_EQ(0.0f, m._12);  // a zero column stays zero
  for (int r = 0; r < 4; ++r) EXPECT_FLOAT_EQ(0.5f, m.m[r][2]);
}
