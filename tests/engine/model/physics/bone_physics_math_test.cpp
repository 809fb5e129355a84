// The geometry under the bone physics: angles, the swing limit search, the
// rotation solver and the collision turn.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/model/physics/bone_physics_math.h"

namespace {

using d3dx::Matrix;
using d3dx::Vector3;

Matrix Translation(float x, float y, float z) {
  Matrix m;
  return *d3dx::MatrixTranslation(&m, x, y, z);
}

Matrix Identity() {
  Matrix m;
  return *d3dx::MatrixIdentity(&m);
}

float Angle(const Vector3& a, const Vector3& b) {
  return std::acos(d3dx::Vec3Dot(&a, &b) / (d3dx::Vec3Length(&a) * d3dx::Vec3Length(&b)));
}

}  // namespace

TEST(BonePhysicsMath, angle_between_reads_zero_for_equal_empty_and_square_directions) {
  struct Case {
    const char* what;
    Vector3 u, v;
    float angle;
  };
  const Case cases[] = {
      {"equal", {1, 2, 3}, {1, 2, 3}, 0.0f},
      {"zero length", {0, 0, 0}, {1, 0, 0}, 0.0f},
      {"a right angle", {1, 0, 0}, {0, 5, 0}, 0.0f},
      {"the same direction at another length", {1, 1, 0}, {3, 3, 0}, 0.0f},
      {"opposite", {1, 0, 0}, {-2, 0, 0}, 3.14159265f},
      {"forty-five degrees", {1, 0, 0}, {1, 1, 0}, 0.785398f},
  };
  for (const Case& c : cases) EXPECT_NEAR(AngleBetween(c.u, c.v), c.angle, 1e-5f) << c.what;
}

TEST(BonePhysicsMath, clamp_direction_settles_at_the_limit_or_falls_back_to_the_reference) {
  const Vector3 a{1, 0, 0}, b{1, 1, 0};
  // A limit inside the turn from a to b that the halving steps close in on
  // from below is held there.
  const Vector3 held = ClampDirection(a, b, a, 0.3f);
  EXPECT_NEAR(d3dx::Vec3Length(&held), 1.0f, 1e-5f);
  EXPECT_NEAR(Angle(a, held), 0.3f, 0.001f);
  EXPECT_NEAR(held.z, 0.0f, 1e-6f) << "the direction stays in the plane of a and b";
  // A limit the ten halvings do not settle on (one inside the turn, one
  // beyond twice the turn) gives the reference direction back.
  for (float limit : {0.5f, 2.0f}) {
    const Vector3 fallback = ClampDirection(a, b, a, limit);
    EXPECT_FLOAT_EQ(fallback.x, 1.0f) << limit;
    EXPECT_FLOAT_EQ(fallback.y, 0.0f) << limit;
  }
  // b along a needs no turn.
  const Vector3 same = ClampDirection(a, {3, 0, 0}, a, 0.5f);
  EXPECT_FLOAT_EQ(same.x, 1.0f);
}

TEST(BonePhysicsMath, solve_bone_rotation_turns_the_frames_own_axes_by_the_turn_that_reaches_the_target) {
  // A frame one unit along x from its parent; the target straight up. Only a
  // turn about Z moves it towards the target, by a quarter turn.
  Matrix m = Translation(1, 0, 0);
  SolveBoneRotation({0, 1, 0}, Identity(), &m);
  EXPECT_NEAR(m._11, 0.0f, 0.01f);
  EXPECT_NEAR(m._12, 1.0f, 0.01f);
  EXPECT_FLOAT_EQ(m._41, 1.0f) << "the turn is made before the local matrix: the frame's position stays";
  EXPECT_FLOAT_EQ(m._42, 0.0f);
  EXPECT_FLOAT_EQ(m._33, 1.0f) << "no turn about another axis";
}

TEST(BonePhysicsMath, solve_bone_rotation_changes_nothing_without_one_leading_axis_or_at_the_target) {
  struct Case {
    const char* what;
    Matrix m;
    Vector3 target;
  };
  const Case cases[] = {
      // At the parent's origin no turn moves the frame: all spans are equal.
      {"equal spans on every axis", Identity(), {0, 3, 0}},
      {"already at the target", Translation(1, 0, 0), {1, 2.0005f, 0}},
  };
  for (const Case& c : cases) {
    Matrix m = c.m;
    SolveBoneRotation(c.target, Translation(0, 2, 0), &m);
    EXPECT_TRUE(m == c.m) << c.what;
  }
}

TEST(BonePhysicsMath, the_collision_turn_is_measured_from_the_origin_and_taken_into_the_parents_frame) {
  Vector3 axis;
  float angle = 0;
  EXPECT_FALSE(CollisionTurn({1, 0, 0}, {2, 0, 0}, Identity(), &axis, &angle)) << "n along pos: no turn";
  ASSERT_TRUE(CollisionTurn({1, 0, 0}, {1, 1, 0}, Identity(), &axis, &angle));
  EXPECT_NEAR(angle, 0.785398f, 1e-5f);
  EXPECT_NEAR(axis.z, 0.7071f, 1e-4f);
  // A parent turned a quarter about Y carries the axis into its own frame.
  Matrix parent;
  d3dx::MatrixRotationY(&parent, 1.5707963f);
  ASSERT_TRUE(CollisionTurn({1, 0, 0}, {1, 1, 0}, parent, &axis, &angle));
  EXPECT_NEAR(std::fabs(axis.x), 0.7071f, 1e-4f);
  EXPECT_NEAR(axis.z, 0.0f, 1e-4f);
}
