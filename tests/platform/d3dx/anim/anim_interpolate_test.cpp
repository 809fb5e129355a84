#include "platform/d3dx/anim_interpolate.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace d3dx;

namespace {

// Slerp in double precision from the definition, the short way round.
void Reference(const Quaternion& a, const Quaternion& b, double t, double out[4]) {
  const double qa[4] = {a.x, a.y, a.z, a.w};
  double qb[4] = {b.x, b.y, b.z, b.w};
  double c = qa[0] * qb[0] + qa[1] * qb[1] + qa[2] * qb[2] + qa[3] * qb[3];
  if (c < 0) {
    for (double& v : qb) v = -v;
    c = -c;
  }
  const double theta = std::acos(std::fmin(c, 1.0));
  double wa = 1 - t, wb = t;
  if (theta > 1e-9) {
    wa = std::sin((1 - t) * theta) / std::sin(theta);
    wb = std::sin(t * theta) / std::sin(theta);
  }
  for (int i = 0; i < 4; ++i) out[i] = qa[i] * wa + qb[i] * wb;
}

}  // namespace

// Across every angle between two rotations (both ways round) and every
// fraction, the interpolation stays on the arc to float precision, except in
// the narrow band near equal rotations where, as QuaternionSlerp does, it takes
// the linear weights.
TEST(AnimationSlerp, follows_the_arc_to_float_precision_and_agrees_with_the_math_library) {
  double worstArc = 0, worstBand = 0, worstLibrary = 0;
  for (int step = 0; step <= 3600; ++step) {
    const float angle = step * (2 * kPi / 3600);  // angle between a and b, 0 to 360 degrees
    const Quaternion a{0.6f, 0, 0, 0.8f};
    const float ax = std::sqrt(1.0f / 3);
    // b = a rotated by `angle` about the (1, 1, 1) axis, so all four parts change.
    const Quaternion turn{ax * std::sin(angle / 2), ax * std::sin(angle / 2), ax * std::sin(angle / 2),
                          std::cos(angle / 2)};
    const Quaternion b = a * turn;
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.61803f, 0.75f, 0.9f, 1.0f}) {
      double expected[4];
      Reference(a, b, t, expected);
      const Quaternion got = anim::Slerp(a, b, t);
      Quaternion library;
      QuaternionSlerp(&library, &a, &b, t);
      const float gotParts[4] = {got.x, got.y, got.z, got.w};
      const float libraryParts[4] = {library.x, library.y, library.z, library.w};
      const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
      double& worst = 1.0f - dot > 0.001f ? worstArc : worstBand;
      for (int i = 0; i < 4; ++i) {
        worst = std::fmax(worst, std::fabs(gotParts[i] - expected[i]));
        worstLibrary = std::fmax(worstLibrary, std::fabs(gotParts[i] - libraryParts[i]));
      }
    }
  }
  EXPECT_LT(worstArc, 1e-6);
  EXPECT_LT(worstBand, 5e-4);  // the linear weights' own error over a 2.6-degree arc
  EXPECT_LT(worstLibrary, 1e-6);
}

TEST(AnimationSlerp, ends_on_its_inputs_and_goes_the_short_way_round) {
  const Quaternion a{0, 0.6f, 0, 0.8f};
  const Quaternion b{0, -0.8f, 0, -0.6f};  // 0.8 x 0.6 x 2 = 0.96: -b is near a
  const Quaternion start = anim::Slerp(a, b, 0);
  const Quaternion end = anim::Slerp(a, b, 1);
  EXPECT_NEAR(start.y, 0.6f, 1e-6);
  EXPECT_NEAR(start.w, 0.8f, 1e-6);
  EXPECT_NEAR(end.y, 0.8f, 1e-6);  // -b
  EXPECT_NEAR(end.w, 0.6f, 1e-6);
  const Quaternion half = anim::Slerp(a, b, 0.5f);
  EXPECT_GT(half.w, 0.6f);
  EXPECT_NEAR(half.y * half.y + half.w * half.w, 1.0f, 1e-6);
}
