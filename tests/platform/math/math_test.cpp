/*
 * Checks the matrix, vector and quaternion functions against values worked out by hand and against
 * each other, for instance a rotation built from an axis and the same one built from a quaternion.
 * Points are row vectors, so in a product the left matrix acts first and translation sits in the
 * fourth row. The functions write through their first argument and many calls use the returned
 * pointer directly, which is how they nest inside the comparison helpers. Each test builds its own
 * values, so the order of the tests does not matter.
 */
#include "platform/math/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace d3dx;

namespace {

constexpr float kHalfPi = kPi / 2.0f;
// An absolute tolerance, suited to values around 1; tests with larger numbers pass a wider one.
constexpr float kTol = 1e-5f;

void ExpectMatrixNear(const Matrix& expected, const Matrix& actual, float tol = kTol) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Counts from 1 to match the member names, so m[3][2] is reported as _43.
      EXPECT_NEAR(expected.m[r][c], actual.m[r][c], tol) << "element _" << r + 1 << c + 1;
    }
  }
}

void ExpectVecNear(const Vector3& expected, const Vector3& actual, float tol = kTol) {
  EXPECT_NEAR(expected.x, actual.x, tol);
  EXPECT_NEAR(expected.y, actual.y, tol);
  EXPECT_NEAR(expected.z, actual.z, tol);
}

// Treats the point as having w = 1 and divides by the resulting w, so it also serves for
// projections.
Vector3 TransformPoint(const Vector3& v, const Matrix& m) {
  Vector3 r;
  Vec3TransformCoord(&r, &v, &m);
  return r;
}

// A matrix with no special structure, for the inverse and determinant.
Matrix General() {
  return Matrix(2, 1, 0, 3, -1, 4, 2, 0, 0.5f, 0, 3, 1, 1, -2, 1, 5);
}

}  // namespace

TEST(D3dxMatrix, look_at_builds_the_hand_computed_view_matrices) {
  const Vector3 eye{0, 0, 5}, at{0, 0, 0}, up{0, 1, 0};
  Matrix rh;
  MatrixLookAtRH(&rh, &eye, &at, &up);
  // The view z axis points from the target back to the eye, here (0, 0, 1), so the rotation part
  // is the identity and only the eye's distance remains, as -5 in the fourth row.
  ExpectMatrixNear(Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1), rh);

  // A camera off the axes: the target lies straight ahead on the view axis
  // (negative z right-handed) and the eye maps to the origin.
  const Vector3 eye2{3, 4, -2}, at2{-1, 0.5f, 6}, up2{0, 1, 0};
  MatrixLookAtRH(&rh, &eye2, &at2, &up2);
  ExpectVecNear({0, 0, 0}, TransformPoint(eye2, rh));
  const Vector3 ahead = TransformPoint(at2, rh);
  EXPECT_NEAR(0, ahead.x, kTol);
  EXPECT_NEAR(0, ahead.y, kTol);
  EXPECT_LT(ahead.z, 0);
}

TEST(D3dxMatrix, perspective_fov_maps_near_and_far_to_depth_zero_and_one) {
  Matrix rh, lh;
  MatrixPerspectiveFovRH(&rh, kHalfPi, 1.0f, 0.1f, 1e5f);
  EXPECT_NEAR(1.0f, rh._11, kTol);
  EXPECT_NEAR(1.0f, rh._22, kTol);
  // This is far / (near - far) = 100000 / (0.1 - 100000), and _43 is near times that. At z = -0.1
  // the two terms cancel to depth 0; _34 = -1 makes w the positive distance in front of the
  // camera.
  EXPECT_NEAR(-1.000001f, rh._33, 1e-6f);
  EXPECT_EQ(-1.0f, rh._34);
  EXPECT_NEAR(-0.1000001f, rh._43, 1e-6f);
  EXPECT_EQ(0.0f, rh._44);
  EXPECT_NEAR(0.0f, TransformPoint({0, 0, -0.1f}, rh).z, 1e-5f);
  EXPECT_NEAR(1.0f, TransformPoint({0, 0, -1e5f}, rh).z, 1e-5f);

  MatrixPerspectiveFovLH(&lh, kPi / 3.0f, 2.0f, 1.0f, 100.0f);
  const float h = 1.0f / std::tan(kPi / 6.0f);
  EXPECT_NEAR(h, lh._22, kTol);
  // The aspect ratio of 2 halves the horizontal scale: cot 30 degrees is about 1.732, so _22 is
  // 1.732 and _11 is 0.866.
  EXPECT_NEAR(h / 2.0f, lh._11, kTol);
  EXPECT_EQ(1.0f, lh._34);
  EXPECT_NEAR(0.0f, TransformPoint({0, 0, 1}, lh).z, kTol);
  EXPECT_NEAR(1.0f, TransformPoint({0, 0, 100}, lh).z, kTol);
}

TEST(D3dxMatrix, rotations_turn_the_axes_as_row_vectors) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain function pointer. Returning by value copies
    // the matrix before the lambda's local one goes away.
    Matrix (*make)();
    Vector3 in, out;
  };
  // The combined cases use axes that show the order. Pitch takes y to z and yaw then takes z to x;
  // with yaw first, y would stay put and end up at z instead.
  const std::vector<Case> cases = {
      {"Y +90 turns z into x", [] { Matrix m; return *MatrixRotationY(&m, kHalfPi); }, {0, 0, 1}, {1, 0, 0}},
      {"X +90 turns y into z", [] { Matrix m; return *MatrixRotationX(&m, kHalfPi); }, {0, 1, 0}, {0, 0, 1}},
      {"Z +90 turns x into y", [] { Matrix m; return *MatrixRotationZ(&m, kHalfPi); }, {1, 0, 0}, {0, 1, 0}},
      {"pitch applies before yaw",
       [] { Matrix m; return *MatrixRotationYawPitchRoll(&m, kHalfPi, kHalfPi, 0); }, {0, 1, 0}, {1, 0, 0}},
      {"roll applies before pitch",
       [] { Matrix m; return *MatrixRotationYawPitchRoll(&m, 0, kHalfPi, kHalfPi); }, {1, 0, 0}, {0, 0, 1}},
      {"axis (1,1,1) by 120 cycles x to y",
       [] { Matrix m; Vector3 a{1, 1, 1}; return *MatrixRotationAxis(&m, &a, 2.0f * kPi / 3.0f); },
       {1, 0, 0}, {0, 1, 0}},
      {"quaternion about z by +90 turns x into y",
       [] { Matrix m; Quaternion q{0, 0, std::sin(kPi / 4), std::cos(kPi / 4)}; return *MatrixRotationQuaternion(&m, &q); },
       {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectVecNear(c.out, TransformPoint(c.in, c.make()));
  }
}

TEST(D3dxMatrix, yaw_pitch_roll_with_one_angle_equals_the_single_rotation) {
  // Two separate matrices are needed: both calls sit in one argument list, and with a shared
  // output the comparison would see the same matrix twice.
  Matrix ypr, single;
  for (float a : {0.3f, -1.2f, 2.9f}) {
    ExpectMatrixNear(*MatrixRotationY(&single, a), *MatrixRotationYawPitchRoll(&ypr, a, 0, 0));
    ExpectMatrixNear(*MatrixRotationX(&single, a), *MatrixRotationYawPitchRoll(&ypr, 0, a, 0));
    ExpectMatrixNear(*MatrixRotationZ(&single, a), *MatrixRotationYawPitchRoll(&ypr, 0, 0, a));
  }
}

TEST(D3dxMatrix, rotation_axis_normalises_its_axis_and_agrees_with_the_quaternion_form) {
  Matrix byAxis, byY, byQuat;
  // With a length of 2.5 this matches the plain Y rotation only if the axis is scaled to length 1
  // first.
  const Vector3 longY{0, 2.5f, 0};
  ExpectMatrixNear(*MatrixRotationY(&byY, 0.7f), *MatrixRotationAxis(&byAxis, &longY, 0.7f));

  const Vector3 axis{1, -2, 0.5f};
  Quaternion q;
  QuaternionRotationAxis(&q, &axis, 1.1f);
  ExpectMatrixNear(*MatrixRotationAxis(&byAxis, &axis, 1.1f), *MatrixRotationQuaternion(&byQuat, &q));
}

TEST(D3dxMatrix, multiply_applies_the_left_matrix_first_even_in_place) {
  Matrix t, r, tr, rt;
  MatrixTranslation(&t, 1, 0, 0);
  MatrixRotationZ(&r, kHalfPi);
  MatrixMultiply(&tr, &t, &r);  // move, then turn
  MatrixMultiply(&rt, &r, &t);  // turn, then move
  // Moving first takes the origin to (1, 0, 0) and the turn carries it to (0, 1, 0). Turning first
  // leaves the origin alone, so only the move shows.
  ExpectVecNear({0, 1, 0}, TransformPoint({0, 0, 0}, tr));
  ExpectVecNear({1, 0, 0}, TransformPoint({0, 0, 0}, rt));

  // The output may be either operand. Writing elements straight into it would destroy inputs that
  // later elements still need.
  Matrix a = t;
  MatrixMultiply(&a, &a, &r);
  ExpectMatrixNear(tr, a);
  Matrix b = r;
  MatrixMultiply(&b, &t, &b);
  ExpectMatrixNear(tr, b);
  ExpectMatrixNear(tr, t * r);
}

TEST(D3dxMatrix, inverse_undoes_a_general_matrix_and_reports_its_determinant) {
  const Matrix m = General();
  Matrix inv, product, id;
  float det = 0;
  ASSERT_NE(nullptr, MatrixInverse(&inv, &det, &m));
  // Along the first row: 2 * 52 + 1 * 17 + 0 - 3 * 2 = 115.
  EXPECT_NEAR(115.0f, det, 1e-4f);  // by cofactor expansion
  MatrixIdentity(&id);
  // Multiplying from both sides also catches a result that is transposed or has its factors in the
  // wrong order.
  ExpectMatrixNear(id, *MatrixMultiply(&product, &m, &inv), 1e-5f);
  ExpectMatrixNear(id, *MatrixMultiply(&product, &inv, &m), 1e-5f);

  Matrix s;
  MatrixScaling(&s, 2, 3, 4);
  Matrix sInv = s;
  // Source and output are the same matrix here, so the inverse must be complete before it
  // overwrites its input.
  ASSERT_NE(nullptr, MatrixInverse(&sInv, &det, &sInv));
  EXPECT_FLOAT_EQ(24.0f, det);
  ExpectMatrixNear(Matrix(0.5f, 0, 0, 0, 0, 1 / 3.0f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1), sInv);
}

TEST(D3dxMatrix, inverse_of_a_singular_matrix_fails_and_leaves_the_output) {
  Matrix singular = General();
  for (int c = 0; c < 4; ++c) singular.m[2][c] = 2 * singular.m[0][c];  // row 3 = 2 x row 1
  Matrix out(7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7);
  const Matrix before = out;
  float det = 1;
  EXPECT_EQ(nullptr, MatrixInverse(&out, &det, &singular));
  // The determinant is written even when the inversion fails; det started at 1 to make that
  // visible.
  EXPECT_EQ(0.0f, det);
  EXPECT_TRUE(out == before);
}

TEST(D3dxMatrix, decompose_recovers_scale_rotation_and_translation) {
  struct Case {
    Vector3 scale;
    Vector3 axis;
    float angle;
    Vector3 move;
  };
  const std::vector<Case> cases = {
      {{1, 1, 1}, {0, 1, 0}, 0.0f, {0, 0, 0}},
      {{2, 3, 0.5f}, {1, 2, 3}, 1.0f, {4, -5, 6}},
      {{1.5f, 1.5f, 1.5f}, {0, 0, 1}, kPi, {0.25f, 0, -9}},        // 180 degrees: negative trace
      {{0.1f, 4, 2}, {1, 0, 0}, -2.5f, {100, 200, 300}},
      {{1, 2, 1}, {0.3f, -1, 0.2f}, 3.0f, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    Matrix s, r, t;
    Quaternion q;
    QuaternionRotationAxis(&q, &c.axis, c.angle);
    MatrixScaling(&s, c.scale.x, c.scale.y, c.scale.z);
    MatrixRotationQuaternion(&r, &q);
    MatrixTranslation(&t, c.move.x, c.move.y, c.move.z);
    // Scale, then rotation, then translation is the order the decomposition assumes.
    const Matrix srt = s * r * t;

    Vector3 scale, move;
    Quaternion rot;
    ASSERT_TRUE(MatrixDecompose(&scale, &rot, &move, &srt));
    ExpectVecNear(c.scale, scale, 1e-5f);
    // Moves go up to 300, where neighbouring floats lie about 3e-5 apart, so the usual 1e-5 would
    // demand exact equality.
    ExpectVecNear(c.move, move, 1e-4f);
    Matrix rebuilt;
    MatrixRotationQuaternion(&rebuilt, &rot);
    // Compares matrices because q and -q describe the same rotation, and either sign is a correct
    // answer.
    ExpectMatrixNear(r, rebuilt, 1e-5f);
  }
}

TEST(D3dxMatrix, decompose_refuses_a_matrix_with_a_zero_scale) {
  Matrix flat;
  MatrixScaling(&flat, 1, 0, 1);
  Vector3 scale{9, 9, 9};
  // Null is accepted for parts the caller does not want. A refusal leaves the scale as it was.
  EXPECT_FALSE(MatrixDecompose(&scale, nullptr, nullptr, &flat));
  EXPECT_EQ(9.0f, scale.x);
}

TEST(D3dxVector, transforms_divide_by_w_only_where_they_should) {
  Matrix m;
  MatrixTranslation(&m, 1, 2, 3);
  // Gives every transformed point w = 2: the full result is (2, 3, 4, 2), the coordinate form
  // halves it to (1, 1.5, 2), and the normal form ignores both translation and w.
  m._44 = 2.0f;
  const Vector3 v{1, 1, 1};
  Vector4 full;
  Vec3Transform(&full, &v, &m);
  EXPECT_TRUE((Vector4{2, 3, 4, 2} == full));
  ExpectVecNear({1, 1.5f, 2}, TransformPoint(v, m));
  Vector3 n;
  Vec3TransformNormal(&n, &v, &m);
  ExpectVecNear({1, 1, 1}, n);
}

TEST(D3dxVector, normalize_keeps_the_zero_vector_zero) {
  // Starts away from zero, so the check proves that the output was written.
  Vector3 v3{5, 5, 5};
  const Vector3 zero3{};
  Vec3Normalize(&v3, &zero3);
  EXPECT_TRUE(v3 == zero3);
  Vector4 v4{1, 1, 1, 1};
  const Vector4 zero4{};
  Vec4Normalize(&v4, &zero4);
  EXPECT_TRUE(v4 == zero4);

  const Vector3 a{3, 0, 4};
  Vec3Normalize(&v3, &a);
  ExpectVecNear({0.6f, 0, 0.8f}, v3);
  const Vector4 b{1, 1, 1, 1};
  Vec4Normalize(&v4, &b);
  EXPECT_FLOAT_EQ(0.5f, v4.w);
}

TEST(D3dxVector, cross_follows_the_right_handed_component_formula) {
  const Vector3 x{1, 0, 0}, y{0, 1, 0};
  Vector3 out;
  ExpectVecNear({0, 0, 1}, *Vec3Cross(&out, &x, &y));
  const Vector3 a{1, 2, 3}, b{4, 5, 6};
  // By components: 2 * 6 - 3 * 5 = -3, 3 * 4 - 1 * 6 = 6, 1 * 5 - 2 * 4 = -3.
  ExpectVecNear({-3, 6, -3}, *Vec3Cross(&out, &a, &b));
  EXPECT_FLOAT_EQ(32.0f, Vec3Dot(&a, &b));
}

TEST(D3dxQuaternion, multiply_composes_in_the_matrix_order) {
  const Vector3 ax1{1, 0.5f, 0}, ax2{0, -1, 2};
  Quaternion a, b, ab;
  QuaternionRotationAxis(&a, &ax1, 0.8f);
  QuaternionRotationAxis(&b, &ax2, -1.9f);
  QuaternionMultiply(&ab, &a, &b);
  Matrix ma, mb, mab;
  MatrixRotationQuaternion(&ma, &a);
  MatrixRotationQuaternion(&mb, &b);
  MatrixRotationQuaternion(&mab, &ab);
  // The product a, b turns by a first and then by b, like ma * mb. Swapping the arguments gives
  // another rotation, since the two axes differ.
  ExpectMatrixNear(ma * mb, mab);
}

TEST(D3dxQuaternion, rotation_matrix_round_trips_in_every_branch) {
  // Angles near 180 degrees about each axis drive the non-trace branches.
  const Vector3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {0.2f, -0.7f, 0.1f}};
  for (const Vector3& axis : axes) {
    for (float angle : {0.5f, 3.0f, kPi}) {
      Quaternion q, back;
      Matrix m, again;
      QuaternionRotationAxis(&q, &axis, angle);
      MatrixRotationQuaternion(&m, &q);
      QuaternionRotationMatrix(&back, &m);
      MatrixRotationQuaternion(&again, &back);
      ExpectMatrixNear(m, again);
      EXPECT_NEAR(1.0f, QuaternionLength(&back), kTol);
    }
  }
}

TEST(D3dxQuaternion, slerp_moves_along_the_shorter_arc) {
  const Vector3 y{0, 1, 0};
  Quaternion a, b, half, expected, negB;
  QuaternionIdentity(&a);
  QuaternionRotationAxis(&b, &y, kHalfPi);
  QuaternionRotationAxis(&expected, &y, kPi / 4);

  QuaternionSlerp(&half, &a, &b, 0.5f);
  EXPECT_NEAR(expected.y, half.y, kTol);
  EXPECT_NEAR(expected.w, half.w, kTol);

  // -b is the same rotation; the result must still be the 45 degree turn.
  negB = b * -1.0f;
  // The dot product of a and -b is negative, about -0.707, so one input has to change sign or the
  // blend would take the long way round.
  QuaternionSlerp(&half, &a, &negB, 0.5f);
  Matrix mh, me;
  ExpectMatrixNear(*MatrixRotationQuaternion(&me, &expected), *MatrixRotationQuaternion(&mh, &half));

  Quaternion end;
  QuaternionSlerp(&end, &a, &b, 1.0f);
  EXPECT_NEAR(b.y, end.y, kTol);
  QuaternionSlerp(&end, &a, &a, 0.3f);  // equal inputs: no division by sin 0
  EXPECT_FLOAT_EQ(1.0f, end.w);
}

TEST(D3dxQuaternion, normalize_keeps_zero_zero) {
  const Quaternion zero{};
  // Nonzero at the start, so an output left untouched would fail; dividing by the zero length
  // would give NaN, which never compares equal.
  Quaternion out{1, 2, 3, 4};
  QuaternionNormalize(&out, &zero);
  EXPECT_TRUE(out == zero);
}
