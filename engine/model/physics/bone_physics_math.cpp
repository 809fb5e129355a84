/*
 * Finds bone rotations by numeric search instead of a closed formula. SolveBoneRotation has Span
 * measure how far each axis can shift the distance to the target, ranks the axes, and lets
 * SolveAxis refine the useful ones in turn on the same matrix. ClampDirection also works by
 * halving, steered by AngleBetween, while CollisionTurn pairs that angle with a cross-product
 * axis. Nothing is kept between calls.
 */
#include "engine/model/physics/bone_physics_math.h"

#include <algorithm>
#include <cmath>

namespace {

using d3dx::Matrix;
using d3dx::Vector3;

constexpr float kSettled = 0.001f;         // ClampDirection: close enough to the limit
constexpr int kClampIterations = 10;
constexpr float kAtTarget = 0.001f;        // SolveBoneRotation: nothing to do
constexpr float kSpanStep = 0.314f;        // angles sampled for an axis's span
constexpr float kFullTurn = 6.2831855f;
constexpr float kSolvedSpan = 0.4f;        // an axis is solved only above this span
constexpr float kPi = 3.14159265f;
constexpr int kSolveIterations = 10;

Vector3 Normalised(const Vector3& v) {
  Vector3 n;
  d3dx::Vec3Normalize(&n, &v);
  return n;
}

Vector3 TranslationOf(const Matrix& m) { return {m._41, m._42, m._43}; }

float Length(const Vector3& v) { return d3dx::Vec3Length(&v); }

Matrix AxisRotation(int axis, float angle) {
  Matrix r;
  if (axis == 0) d3dx::MatrixRotationX(&r, angle);
  else if (axis == 1) d3dx::MatrixRotationY(&r, angle);
  else d3dx::MatrixRotationZ(&r, angle);
  return r;
}

// Distance from the target to the frame's position with the turn made at the
// parent: m x R(angle) x p.
float DistanceTurned(const Vector3& target, const Matrix& m, int axis, float angle, const Matrix& p) {
  // m x R swings the frame's translation about the parent's origin; R x m would leave the
  // translation row as it is, and no angle could change the distance.
  return Length(target - TranslationOf(m * AxisRotation(axis, angle) * p));
}

float Span(const Vector3& target, const Matrix& m, int axis, const Matrix& p) {
  float lo = 0, hi = 0;
  // The angle comes from the index, so rounding does not add up; i runs from 0 to 20, as 20 x
  // 0.314 = 6.28 is still below a full turn.
  for (int i = 0;; ++i) {
    const float angle = static_cast<float>(i) * kSpanStep;
    if (!(angle < kFullTurn)) break;
    const float d = DistanceTurned(target, m, axis, angle, p);
    if (i == 0 || d < lo) lo = d;
    if (i == 0 || d > hi) hi = d;
  }
  return std::fabs(hi - lo);
}

// Searches the turn about one axis: the best quarter turn and its better
// neighbour bracket the answer, which ten halving steps then refine. The
// result is the turn applied to the frame's own axes (R x m).
void SolveAxis(const Vector3& target, const Matrix& p, int axis, Matrix* m) {
  float d[4];
  for (int k = 0; k < 4; ++k) d[k] = DistanceTurned(target, *m, axis, static_cast<float>(k) * (kPi / 2), p);
  int best = 0;
  for (int k = 1; k < 4; ++k)
    if (d[k] < d[best]) best = k;
  int second = (best + 1) % 4;
  for (int j = 2; j < 4; ++j) {
    const int k = (best + j) % 4;
    if (d[k] < d[second]) second = k;
  }
  float bestAngle = static_cast<float>(best) * (kPi / 2);
  const float secondAngle = static_cast<float>(second) * (kPi / 2);
  // With quarter 0 best and quarter 3 next, 0 is read as a full turn: the search starts at 3/2 pi
  // and first moves to 7/4 pi, inside the bracket, where a start at 0 would move to pi/4, outside
  // it.
  if (best == 0 && second == 3) bestAngle = 2 * kPi;
  float theta = std::min(bestAngle, secondAngle);
  float step = kPi / 4;
  float sign = 1.0f;
  float previous = 0;
  bool found = false;
  Matrix candidate;
  // The first pass only sets the distance to compare with; the tenth samples after a move of
  // pi/1024, about 0.003 radians.
  for (int i = 0; i < kSolveIterations; ++i) {
    const float distance = DistanceTurned(target, *m, axis, theta, p);
    if (i > 0) {
      // A worse sample only reverses the direction; one that is no worse replaces the candidate,
      // so the last of these is the result.
      if (distance > previous) {
        sign = -sign;
      } else {
        candidate = AxisRotation(axis, theta) * *m;
        found = true;
      }
    }
    previous = distance;
    theta += step * sign;
    step /= 2;
  }
  if (found) *m = candidate;
}

}  // namespace

float AngleBetween(const Vector3& u, const Vector3& v) {
  if (u == v) return 0.0f;
  if (Length(u) == 0.0f || Length(v) == 0.0f) return 0.0f;
  const Vector3 a = Normalised(u), b = Normalised(v);
  const float dot = d3dx::Vec3Dot(&a, &b);
  if (dot == 0.0f) return 0.0f;
  // Rounding can push the dot product of two unit vectors just past 1, where acos would return
  // NaN.
  return std::acos(std::clamp(dot, -1.0f, 1.0f));
}

Vector3 ClampDirection(const Vector3& a, const Vector3& b, const Vector3& c, float limit) {
  Vector3 axis;
  d3dx::Vec3Cross(&axis, &a, &b);
  Vector3 s = b;
  float theta = AngleBetween(a, s);
  if (theta == 0.0f) return Normalised(s);
  // Example with c equal to a, b 1.0 radian away and limit 0.3: theta goes 1.0, 0.5, 0.25, 0.375,
  // 0.3125 and on to 0.3008, which is within 0.001 and returned.
  float step = theta;
  for (int i = 0; i < kClampIterations; ++i) {
    const float v = AngleBetween(c, s);
    if (v == 0.0f) return Normalised(s);
    if (std::fabs(v) > limit) {
      step /= 2;
      theta -= step;
    } else if (std::fabs(limit - std::fabs(v)) < kSettled) {
      return Normalised(s);
    } else {
      step /= 2;
      theta += step;
    }
    Matrix r;
    // Each try turns a itself by the whole of theta, not the previous s by the difference.
    d3dx::MatrixRotationAxis(&r, &axis, theta);
    const d3dx::Vector4 turned = a * r;
    s = {turned.x, turned.y, turned.z};
  }
  return Normalised(a);
}

void SolveBoneRotation(const Vector3& target, const Matrix& p, Matrix* m) {
  if (Length(target - TranslationOf(*m * p)) < kAtTarget) return;
  float span[3];
  for (int axis = 0; axis < 3; ++axis) span[axis] = Span(target, *m, axis, p);
  int order[3];
  if (span[0] > span[1] && span[0] > span[2]) {
    order[0] = 0;
    order[1] = span[1] > span[2] ? 1 : 2;  // equal spans: Z before Y
  } else if (span[1] > span[0] && span[1] > span[2]) {
    order[0] = 1;
    order[1] = span[0] > span[2] ? 0 : 2;  // equal spans: Z before X
  } else if (span[2] > span[0] && span[2] > span[1]) {
    order[0] = 2;
    order[1] = span[0] > span[1] ? 0 : 1;  // equal spans: Y before X
  } else {
    // Spans of 2, 2 and 0.5 end here, as does a frame sitting on its parent's origin, whose spans
    // are all 0.
    return;  // no single axis leads
  }
  order[2] = 3 - order[0] - order[1];
  // Spans are not measured again after a turn. Under an unscaled parent a span is at most twice
  // the frame's distance from its joint, so a frame closer than 0.2 is left unturned.
  for (int axis : order)
    if (span[axis] > kSolvedSpan) SolveAxis(target, p, axis, m);
}

bool CollisionTurn(const Vector3& pos, const Vector3& n, const Matrix& p, Vector3* axis, float* angle) {
  const Vector3 from = Normalised(pos), to = Normalised(n);
  d3dx::Vec3Cross(axis, &from, &to);
  *angle = AngleBetween(pos, n);
  if (*angle == 0.0f) return false;
  Matrix inverse;
  // When p has no inverse, or the inverse cannot be decomposed below, the rotation is the identity
  // and the axis stays in the simulation's space.
  if (!d3dx::MatrixInverse(&inverse, nullptr, &p)) d3dx::MatrixIdentity(&inverse);
  Vector3 scale, translation;
  d3dx::Quaternion rotation;
  if (!d3dx::MatrixDecompose(&scale, &rotation, &translation, &inverse)) d3dx::QuaternionIdentity(&rotation);
  Matrix turn;
  d3dx::MatrixRotationQuaternion(&turn, &rotation);
  const d3dx::Vector4 local = *axis * turn;
  *axis = {local.x, local.y, local.z};
  return true;
}
