// Interpolation between two keys, shared by key sampling (one value at a time)
// and the controller's blend (many outputs at once, where the compiler turns
// the same code into vector instructions; hence selects rather than branches).
//
// Rotation uses spherical interpolation with QuaternionSlerp's rule (the short
// way round, linear weights once the angle between the quaternions is below
// about 2.6 degrees) and its results to within a few units in the last place,
// but without the C library's acos and sin: posing runs it two or three times
// per joint and track, and those calls were most of its time. The polynomials
// below are fitted to the ranges slerp needs (asin on [0, 1/2], sin on
// [0, pi/2]); their own error is below float precision.
//
// Everything is forced inline: the blend's loops only vectorise when the
// whole computation is in the loop body.
#pragma once

#include <cmath>

#include "platform/math/math.h"

namespace d3dx::anim {

// asin(z) for 0 <= z <= 1/2.
[[gnu::always_inline]] inline float AsinToHalf(float z) {
  const float z2 = z * z;
  const float p = (((0.041805806f * z2 + 0.024403196f) * z2 + 0.045422209f) * z2 + 0.074957112f) *
                      z2 + 0.16666741f;
  return z + z * z2 * p;
}

// acos(c) for 0 <= c < 1, through asin of at most 1/2: pi/2 - asin(c) up to
// c = 1/2, 2 asin(sqrt((1 - c) / 2)) above (where 0.5 - 0.5 c is exact).
[[gnu::always_inline]] inline float AcosOfPositive(float c) {
  const bool above = c > 0.5f;
  const float root = std::sqrt(0.5f - 0.5f * c);
  const float a = AsinToHalf(above ? root : c);
  return above ? 2.0f * a : 1.57079633f - a;
}

// sin(x) for 0 <= x <= pi/2 (and a little beyond).
[[gnu::always_inline]] inline float SinToHalfPi(float x) {
  const float x2 = x * x;
  return x + x * x2 * (((2.6083896e-6f * x2 - 1.9810750e-4f) * x2 + 8.3330798e-3f) * x2 -
                       0.16666660f);
}

// a x (1 - t) + b x t along the great arc between a and b (unit quaternions),
// the short way round.
[[gnu::always_inline]] inline Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  const float sign = dot < 0.0f ? -1.0f : 1.0f;
  const float cosTheta = dot < 0.0f ? -dot : dot;
  // Where it is used, 0 <= cosTheta < 0.999, so theta lies in (0.0447, pi/2].
  const float theta = AcosOfPositive(cosTheta);
  const float inverseSin = 1.0f / SinToHalfPi(theta);
  const bool arc = 1.0f - cosTheta > 0.001f;
  const float wa = arc ? SinToHalfPi((1.0f - t) * theta) * inverseSin : 1.0f - t;
  const float wb = arc ? SinToHalfPi(t * theta) * inverseSin : t;
  return a * wa + b * (sign * wb);
}

// Where a time lies between two keys: the fraction of the way from the first
// to the second, offset / length (the time less the first key's, the span
// between the keys), 0 where the span has no length. The division is taken
// whatever the span, by 1 where it has no length, so that the blend's loops
// can take it for many outputs at once.
[[gnu::always_inline]] inline float KeyFraction(float offset, float length) {
  const bool span = length > 0;
  const float fraction = offset / (span ? length : 1.0f);
  return span ? fraction : 0.0f;
}

// The value between two keys at fraction f: the first key itself at f = 0
// (on a key, before the first, after the last, a single key), otherwise
// linear for scale and translation and slerp for rotation.
[[gnu::always_inline]] inline float LerpKeys(float a, float b, float f) {
  return f == 0.0f ? a : a + f * (b - a);
}

[[gnu::always_inline]] inline Vector3 LerpKeys(const Vector3& a, const Vector3& b, float f) {
  return {LerpKeys(a.x, b.x, f), LerpKeys(a.y, b.y, f), LerpKeys(a.z, b.z, f)};
}

[[gnu::always_inline]] inline Quaternion SlerpKeys(const Quaternion& a, const Quaternion& b,
                                                   float f) {
  const Quaternion q = Slerp(a, b, f);
  return f == 0.0f ? a : q;
}

}  // namespace d3dx::anim
