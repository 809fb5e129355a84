/*
 * Stateless helpers for vectors, angles and matrices. Results go to the caller's storage or come
 * back by value. The angle conversions compute in double and correct the range by at most one turn
 * each way, while WrapDegrees handles input of any size. The three axis rotations share RotateBy
 * and differ in the matrix builder they pass.
 */
#include "engine/util/math_functions.h"

#include <cmath>

namespace {

// The single-precision constants the angle conversions were tuned with; the
// arithmetic itself is double.
constexpr double kPiF = 3.1415927f;
constexpr double kTwoPiF = 6.2831855f;
constexpr float kDegreesToRadiansF = 0.017453292f;

// Above this magnitude WrapDegrees reduces with fmod instead of stepping by
// 360, so that huge values cannot keep it looping.
constexpr double kWrapStepLimit = 360.0 * 4096.0;

}  // namespace

d3dx::Vector3* Vec3Set(d3dx::Vector3* v, float x, float y, float z) {
  *v = {x, y, z};
  return v;
}

int Vec3NormalizeSafe(d3dx::Vector3* out, const d3dx::Vector3* v) {
  // The components are copied before out is written, so out and v may be the same vector.
  const double x = v->x, y = v->y, z = v->z;
  const double len = std::sqrt(x * x + y * y + z * z);
  if (len < 1e-6) return 0;
  *out = {static_cast<float>(x / len), static_cast<float>(y / len), static_cast<float>(z / len)};
  return 1;
}

double PolarX(double r, double a) { return r * std::cos(a); }

// The minus sign matches AngleToPoint: from (0, 0) to (PolarX, PolarY) it gives back a, up to
// whole turns, for positive r.
double PolarY(double r, double a) { return -r * std::sin(a); }

double AngleToPoint(double x1, double y1, double x2, double y2) { return std::atan2(y1 - y2, x2 - x1); }

double DegToRad(double degrees) {
  double r = degrees * kPiF / 180.0;
  // One step only: 1000 degrees becomes about 17.45, then 11.17, still above a full turn.
  if (r > kTwoPiF) r -= kTwoPiF;
  if (r < 0.0) r += kTwoPiF;
  return r;
}

double RadToDeg(double radians) {
  double d = radians * 180.0 / kPiF;
  // Unlike DegToRad, a full turn is folded here: 360 becomes 0.
  if (d >= 360.0) d -= 360.0;
  if (d < 0.0) d += 360.0;
  return d;
}

double WrapDegrees(double degrees) {
  if (!std::isfinite(degrees)) return std::nan("");
  double d = degrees;
  if (std::fabs(d) > kWrapStepLimit) {
    // Same result as stepping: (0, 360] for large positive, [-360, 0) for large negative.
    d = std::fmod(d, 360.0);
    // 1800000 leaves remainder 0, which is raised to 360, where repeated subtraction would also
    // have stopped.
    if (degrees > 0 && d <= 0.0) d += 360.0;
    if (degrees < 0 && d >= 0.0) d -= 360.0;
  }
  while (d > 360.0) d -= 360.0;
  while (d < -360.0) d += 360.0;
  return d;
}

double Distance2D(const d3dx::Vector2* a, const d3dx::Vector2* b) {
  const float dx = a->x - b->x, dy = a->y - b->y;
  return std::sqrt(static_cast<double>(dx * dx + dy * dy));
}

double Distance3D(const d3dx::Vector3* a, const d3dx::Vector3* b) {
  const float dx = a->x - b->x, dy = a->y - b->y, dz = a->z - b->z;
  const float h = std::sqrt(dx * dx + dz * dz);
  const double hd = h, dyd = dy;
  return std::sqrt(hd * hd + dyd * dyd);
}

void NormalizeMatrixColumns(d3dx::Matrix* m) {
  for (int c = 0; c < 4; ++c) {
    // A column's elements are not adjacent in the row-by-row array, so they are gathered into a
    // vector and written back.
    d3dx::Vector4 col{m->m[0][c], m->m[1][c], m->m[2][c], m->m[3][c]};
    d3dx::Vec4Normalize(&col, &col);
    m->m[0][c] = col.x;
    m->m[1][c] = col.y;
    m->m[2][c] = col.z;
    m->m[3][c] = col.w;
  }
}

namespace {

// Vec3TransformNormal applies just the upper 3x3 part of the matrix. As a row vector, (1, 0, 0)
// turned 90 degrees about z becomes about (0, 1, 0).
d3dx::Vector3* RotateBy(d3dx::Vector3* out, float x, float y, float z,
                        d3dx::Matrix* (*rotation)(d3dx::Matrix*, float), float degrees) {
  d3dx::Matrix m;
  rotation(&m, degrees * kDegreesToRadiansF);
  const d3dx::Vector3 v{x, y, z};
  return d3dx::Vec3TransformNormal(out, &v, &m);
}

}  // namespace

d3dx::Vector3* RotateVectorX(d3dx::Vector3* out, float x, float y, float z, float degrees) {
  return RotateBy(out, x, y, z, d3dx::MatrixRotationX, degrees);
}

d3dx::Vector3* RotateVectorY(d3dx::Vector3* out, float x, float y, float z, float degrees) {
  return RotateBy(out, x, y, z, d3dx::MatrixRotationY, degrees);
}

d3dx::Vector3* RotateVectorZ(d3dx::Vector3* out, float x, float y, float z, float degrees) {
  return RotateBy(out, x, y, z, d3dx::MatrixRotationZ, degrees);
}

int32_t NextPowerOfTwo(int32_t n) {
  // Stops at 30 because 2^31 does not fit int32_t. An n of 5 gives 8; zero and negative values
  // give 1.
  for (int i = 0; i <= 30; ++i) {
    const int32_t p = int32_t{1} << i;
    if (p >= n) return p;
  }
  return 0;
}
