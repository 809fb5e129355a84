/*
 * Checks the generator that turns three eye points, three look-at points, two step counts and two
 * easings into a list of eye keys and a list of look-at keys. Step count d covers the way from
 * start to middle and e the way from middle to end. The tests go through the straight, curved and
 * arc paths, then compare the float form with the double form, try refused and corrupt input, and
 * finally read the binary record that fills the same parameters.
 */
#include "korvel/scene/custom_camera_motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/package/byte_order.h"
#include "korvel/scene/scene_limits.h"

namespace korvel {
namespace {

using Keys = std::vector<d3dx::Vector3>;

// Start, middle and end points that are easy to tell apart: the look-at points
// sit 100 above the eye points in y.
CustomCameraParameters Camera(int32_t pathKind, int32_t d, int32_t e) {
  // The easings are left at their defaults; the expected positions on the straight path rely on
  // these being linear.
  CustomCameraParameters c;
  c.pathKind = pathKind;
  c.d = d;
  c.e = e;
  const double eye[3][3] = {{1, 2, 3}, {11, 12, 13}, {21, 32, 43}};
  for (int k = 0; k < 3; ++k) {
    c.eyeX[k] = eye[k][0];
    c.eyeY[k] = eye[k][1];
    c.eyeZ[k] = eye[k][2];
    c.lookX[k] = eye[k][0];
    c.lookY[k] = eye[k][1] + 100;
    c.lookZ[k] = eye[k][2];
  }
  return c;
}

// The default tolerance of 0 demands exact equality, which suits the straight path; the curve and
// arc tests pass their own where rounding enters.
void ExpectKey(const d3dx::Vector3& key, double x, double y, double z, double tolerance = 0.0) {
  EXPECT_NEAR(key.x, x, tolerance);
  EXPECT_NEAR(key.y, y, tolerance);
  EXPECT_NEAR(key.z, z, tolerance);
}

// The start key plus 10 + 20 steps makes 31 keys. Key 20 is 10 of 20 steps into the second
// segment, so x is halfway from 11 to 21, which is 16.
TEST(CustomCameraMotion, StraightPathGivesOneKeyPerStepAndMeetsTheMiddleAndEndExactly) {
  Keys eye, look;
  ASSERT_TRUE(GenerateCustomCameraMotion(Camera(kCameraPathStraight, 10, 20), &eye, &look));
  ASSERT_EQ(eye.size(), 31u);
  ASSERT_EQ(look.size(), 31u);
  ExpectKey(eye[0], 1, 2, 3);
  ExpectKey(eye[5], 6, 7, 8);
  ExpectKey(eye[10], 11, 12, 13);
  ExpectKey(look[10], 11, 112, 13);
  ExpectKey(eye[20], 16, 22, 28);
  ExpectKey(eye[30], 21, 32, 43);
  ExpectKey(look[30], 21, 132, 43);
}

struct CountCase {
  int32_t pathKind, d, e;
  size_t keys;
};

// Each row expects d + e + 1 keys, so with no steps at all one key remains. Both lists must have
// the same length.
TEST(CustomCameraMotion, KeyCountsFollowTheStepCountsOnEveryPath) {
  const CountCase cases[] = {
      {kCameraPathStraight, 0, 20, 21}, {kCameraPathStraight, 7, 0, 8}, {kCameraPathStraight, 0, 0, 1},
      {kCameraPathCurve, 10, 20, 31},   {kCameraPathCurve, 0, 20, 21},  {kCameraPathCurve, 7, 0, 8},
      {kCameraPathCurve, 0, 0, 1},      {2, 10, 20, 31},                {2, 0, 20, 21},
      {2, 7, 0, 8},                     {2, 0, 0, 1},                   {kCameraPathStraight, 1, 1, 3},
  };
  for (const CountCase& c : cases) {
    Keys eye, look;
    GenerateCustomCameraMotion(Camera(c.pathKind, c.d, c.e), &eye, &look);
    EXPECT_EQ(eye.size(), c.keys) << "path " << c.pathKind << " d " << c.d << " e " << c.e;
    EXPECT_EQ(look.size(), c.keys);
  }
}

TEST(CustomCameraMotion, StraightPathWithoutAFirstSegmentIgnoresTheMiddlePoints) {
  Keys eye, look;
  GenerateCustomCameraMotion(Camera(kCameraPathStraight, 0, 20), &eye, &look);
  ExpectKey(eye.front(), 1, 2, 3);
  ExpectKey(eye[10], 11, 17, 23);  // halfway from start to end, not through the middle
  ExpectKey(eye.back(), 21, 32, 43);
  ExpectKey(look.back(), 21, 132, 43);
}

// With e = 0 the end point is never reached: 4 steps give 5 keys, the last on the middle point.
// With d = 0 as well, the single key is the start point.
TEST(CustomCameraMotion, WithoutAnEndSegmentTheKeysRunFromStartToMiddle) {
  Keys eye, look;
  GenerateCustomCameraMotion(Camera(kCameraPathStraight, 4, 0), &eye, &look);
  ASSERT_EQ(eye.size(), 5u);
  ExpectKey(eye.front(), 1, 2, 3);
  ExpectKey(eye.back(), 11, 12, 13);

  Keys one, oneLook;
  GenerateCustomCameraMotion(Camera(kCameraPathStraight, 0, 0), &one, &oneLook);
  ExpectKey(one[0], 1, 2, 3);
  ExpectKey(oneLook[0], 1, 102, 3);
}

// An unknown easing reports full progress at once, so even key 0 sits on the middle point instead
// of the start. Key 5 is one of four steps into the second segment: 11 + 10 / 4 = 13.5.
TEST(CustomCameraMotion, AnUnknownEasingPutsItsSegmentAtTheSegmentsEnd) {
  CustomCameraParameters c = Camera(kCameraPathStraight, 4, 4);
  c.ease1 = 9;
  Keys eye, look;
  GenerateCustomCameraMotion(c, &eye, &look);
  for (int i = 0; i < 4; ++i) ExpectKey(eye[i], 11, 12, 13);
  ExpectKey(eye[5], 13.5, 17, 20.5);  // the second segment still eases linearly
}

TEST(CustomCameraMotion, CurvePassesThroughAllThreePointsAndStartsAtTheMiddleWithoutAFirstSegment) {
  Keys eye, look;
  GenerateCustomCameraMotion(Camera(kCameraPathCurve, 10, 20), &eye, &look);
  ExpectKey(eye[0], 1, 2, 3, 1e-5);
  ExpectKey(eye[10], 11, 12, 13, 1e-5);
  ExpectKey(eye[30], 21, 32, 43, 1e-4);
  ExpectKey(look[30], 21, 132, 43, 1e-4);
  // The curve bends: halfway through the first segment it is off the straight line.
  EXPECT_GT(std::fabs(eye[5].y - 7.0f), 0.1f);

  // Unlike the straight path, which then runs from start to end, the curve without a first segment
  // begins at the middle point.
  Keys late, lateLook;
  GenerateCustomCameraMotion(Camera(kCameraPathCurve, 0, 20), &late, &lateLook);
  ExpectKey(late.front(), 11, 12, 13, 1e-5);
  ExpectKey(lateLook.front(), 11, 112, 13, 1e-5);
  ExpectKey(late.back(), 21, 32, 43, 1e-4);
}

TEST(CustomCameraMotion, ArcRunsTheEyeOnTheCircleThroughItsThreePoints) {
  CustomCameraParameters c;
  c.pathKind = 2;
  c.d = 4;
  c.e = 4;
  const double x[3] = {0, 10, 20}, y[3] = {0, 10, 0};
  for (int k = 0; k < 3; ++k) {
    c.eyeX[k] = c.lookX[k] = x[k];
    c.eyeY[k] = c.lookY[k] = y[k];
    c.eyeZ[k] = 0;
    c.lookZ[k] = -10;
  }
  Keys eye, look;
  ASSERT_TRUE(GenerateCustomCameraMotion(c, &eye, &look));
  // The keys lie at radius 10.5 around (10, 0). The first quarter turn takes three steps of 30°,
  // so key 1 has x = 10 - 10.5 cos 30° = 0.9067, and key 3 is already at the middle, which key 4
  // repeats. The second quarter takes four steps of 22.5°. Only the first quarter swings out in z,
  // by 10 sin 60° = 8.6603 at keys 1 and 2.
  const double expected[9][3] = {{-0.5, 0, 0},          {0.9067, 5.25, 8.6603}, {4.75, 9.0933, 8.6603},
                                 {10, 10.5, 0},         {10, 10.5, 0},          {14.0182, 9.7007, 0},
                                 {17.4246, 7.4246, 0},  {19.7007, 4.0182, 0},   {20.5, 0, 0}};
  ASSERT_EQ(eye.size(), 9u);
  ASSERT_EQ(look.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    ExpectKey(eye[i], expected[i][0], expected[i][1], expected[i][2], 1e-3);
    ExpectKey(look[i], eye[i].x, eye[i].y, eye[i].z - 10.0, 1e-3);
  }
}

// Three points on one line define no circle, so the keys must stay on the line y = 2x, z = 3x. As
// on the arc, keys 3 and 4 both stand on the middle point.
TEST(CustomCameraMotion, ArcOverPointsOnOneLineStaysOnThatLine) {
  CustomCameraParameters c = Camera(2, 4, 4);
  const double x[3] = {0, 10, 30};
  for (int k = 0; k < 3; ++k) {
    c.eyeX[k] = x[k];
    c.eyeY[k] = 2 * x[k];
    c.eyeZ[k] = 3 * x[k];
    c.lookX[k] = x[k];
    c.lookY[k] = 5;
    c.lookZ[k] = 0;
  }
  Keys eye, look;
  GenerateCustomCameraMotion(c, &eye, &look);
  ASSERT_EQ(eye.size(), 9u);
  for (size_t i = 0; i < eye.size(); ++i) {
    EXPECT_FLOAT_EQ(eye[i].y, 2 * eye[i].x) << i;
    EXPECT_FLOAT_EQ(eye[i].z, 3 * eye[i].x) << i;
    EXPECT_FLOAT_EQ(look[i].x, eye[i].x) << i;
    EXPECT_FLOAT_EQ(look[i].y, 5) << i;
  }
  ExpectKey(eye[3], 10, 20, 30);
  ExpectKey(eye[4], 10, 20, 30);
  ExpectKey(eye[8], 30, 60, 90);

  // One single point: the eye stays there.
  for (int k = 0; k < 3; ++k) {
    // Coinciding points give neither a circle nor a direction. A NaN from a division by zero
    // length would fail the comparison in ExpectKey.
    c.eyeX[k] = 4;
    c.eyeY[k] = 5;
    c.eyeZ[k] = 6;
  }
  eye.clear();
  look.clear();
  GenerateCustomCameraMotion(c, &eye, &look);
  for (const d3dx::Vector3& k : eye) ExpectKey(k, 4, 5, 6);
}

TEST(CustomCameraMotion, SinglePrecisionInputGivesTheKeysOfItsWidenedValues) {
  // The keys are those of the widened coordinates on every path kind, and a
  // refusal is the double form's.
  const float ex[3] = {0.1f, 10, 20}, ey[3] = {0, 10.3f, 0}, ez[3] = {0, 0, -7.7f};
  const float lx[3] = {1, 2, 3}, ly[3] = {4, 5, 6}, lz[3] = {7, 8, 9.9f};
  double dex[3], dey[3], dez[3], dlx[3], dly[3], dlz[3];
  for (int k = 0; k < 3; ++k) {
    dex[k] = ex[k], dey[k] = ey[k], dez[k] = ez[k];
    dlx[k] = lx[k], dly[k] = ly[k], dlz[k] = lz[k];
  }
  for (int path : {0, 1, 2}) {
    Keys a, al, b, bl;
    EXPECT_TRUE(GenerateCustomCameraMotionF(path, 1, 3, 6, 5, ex, lx, ey, ly, ez, lz, &a, &al));
    GenerateCustomCameraMotion(path, 1, 3, 6, 5, dex, dlx, dey, dly, dez, dlz, &b, &bl);
    ASSERT_EQ(a.size(), 12u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      // Comparing bytes is stricter than comparing values: it also tells -0 from 0.
      EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof a[i]), 0) << path << " " << i;
      EXPECT_EQ(std::memcmp(&al[i], &bl[i], sizeof al[i]), 0) << path << " " << i;
    }
  }
  Keys eye, look;
  EXPECT_FALSE(GenerateCustomCameraMotionF(0, 0, 0, kCustomCameraMaxSteps + 1, 0, ex, lx, ey, ly, ez, lz, &eye, &look));
  EXPECT_TRUE(eye.empty());
}

TEST(CustomCameraMotion, StepCountsBeyondTheLimitAreRefusedWithoutKeys) {
  Keys eye, look;
  EXPECT_FALSE(GenerateCustomCameraMotion(Camera(0, kCustomCameraMaxSteps + 1, 0), &eye, &look));
  // 4 + INT32_MAX does not fit in 32 bits, so a check on a wrapped sum could let this one through.
  EXPECT_FALSE(GenerateCustomCameraMotion(Camera(2, 4, std::numeric_limits<int32_t>::max()), &eye, &look));
  EXPECT_TRUE(eye.empty());
  EXPECT_TRUE(look.empty());
  EXPECT_FALSE(GenerateCustomCameraMotion(Camera(0, 1, 1), nullptr, &look));
}

// Squaring 1e300 overflows to infinity, and the NaN spreads through whatever uses it. Just success
// and the key count, 3 + 3 + 1 = 7, are expected here; the positions are left open.
TEST(CustomCameraMotion, CorruptCoordinatesDoNotUpsetTheArc) {
  CustomCameraParameters c = Camera(2, 3, 3);
  c.eyeX[1] = std::numeric_limits<double>::quiet_NaN();
  c.eyeY[2] = 1e300;
  c.eyeZ[2] = -1e300;
  Keys eye, look;
  EXPECT_TRUE(GenerateCustomCameraMotion(c, &eye, &look));
  EXPECT_EQ(eye.size(), 7u);
}

// Writes the lowest byte first by shifting, so the record comes out the same whatever the byte
// order of the machine running the test.
void PutF64(uint8_t* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

TEST(CustomCameraMotion, ReadsTheFileRecordWithTicksTurnedIntoSteps) {
  uint8_t file[kCustomCameraFileBytes] = {};
  pkgbytes::StoreI32(file + 0, 1);
  pkgbytes::StoreI32(file + 4, 2);
  pkgbytes::StoreI32(file + 8, 3);
  pkgbytes::StoreI32(file + 12, 43);  // 10 steps
  // Ticks are divided by 4 and the rest is dropped: 43 / 4 gives 10 and -7 / 4 gives -1, where
  // rounding down would give -2. The reader passes the negative count on.
  pkgbytes::StoreI32(file + 16, -7);  // truncated toward zero: -1
  // Each double holds its own slot number plus 0.5, so a field read from the wrong place shows
  // which slot it came from. Points are stored x, y, z one after another: eyeX[1] is slot 3, the
  // look-at points start at slot 9, and fov is slot 18.
  for (int i = 0; i < 19; ++i) PutF64(file + 20 + 8 * i, i + 0.5);
  CustomCameraParameters c;
  ASSERT_TRUE(ReadCustomCameraParameters(file, sizeof file, &c));
  EXPECT_EQ(c.pathKind, 1);
  EXPECT_EQ(c.ease1, 2);
  EXPECT_EQ(c.ease2, 3);
  EXPECT_EQ(c.d, 10);
  EXPECT_EQ(c.e, -1);
  EXPECT_EQ(c.eyeX[0], 0.5);
  EXPECT_EQ(c.eyeY[0], 1.5);
  EXPECT_EQ(c.eyeZ[0], 2.5);
  EXPECT_EQ(c.eyeX[1], 3.5);
  EXPECT_EQ(c.eyeZ[2], 8.5);
  EXPECT_EQ(c.lookX[0], 9.5);
  EXPECT_EQ(c.lookZ[2], 17.5);
  EXPECT_EQ(c.fov, 18.5);

  // The length must match exactly; one byte less or more is refused, as is a null buffer.
  EXPECT_FALSE(ReadCustomCameraParameters(file, sizeof file - 1, &c));
  EXPECT_FALSE(ReadCustomCameraParameters(file, sizeof file + 1, &c));
  EXPECT_FALSE(ReadCustomCameraParameters(nullptr, sizeof file, &c));
}

}  // namespace
}  // namespace korvel
