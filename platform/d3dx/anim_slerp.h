// The spherical interpolation that key sampling and track blending use, with
// QuaternionSlerp's rule (the short way round, linear weights once the angle
// is below about 2.6 degrees) and its results to within a few units in the last
// place, but without the C library's acos and sin: posing runs it two or three
// times per joint and track, and those calls were most of its time. The
// polynomials below are fitted to the ranges slerp needs (asin on [0, 1/2], sin
// on [0, pi/2]) with errors well below float precision.
#pragma once

#include <cmath>

#include "platform/math/math.h"

namespace d3dx::anim {

// asin(z) for 0 <= z <= 1/2.
inline float AsinToHalf(float z) {
  const float z2 = z * z;
  const float p = (((0.041805806f * z2 + 0.024403196f) * z2 + 0.045422209f) * z2 + 0.074957112f) *
                      z2 + 0.16666741f;
  return z + z * z2 * p;
}

// acos(c) for 0 <= c < 1, through asin of at most 1/2: pi/2 - asin(c) up to
// c = 1/2, 2 asin(sqrt((1 - c) / 2)) above (where 0.5 - 0.5 c is exact).
inline float AcosOfPositive(float c) {
  if (c > 0.5f) return 2.0f * AsinToHalf(std::sqrt(0.5f - 0.5f * c));
  return 1.57079633f - AsinToHalf(c);
}

// sin(x) for 0 <= x <= pi/2 (and a little beyond).
inline float SinToHalfPi(float x) {
  const float x2 = x * x;
  return x + x * x2 * (((2.6083896e-6f * x2 - 1.9810750e-4f) * x2 + 8.3330798e-3f) * x2 -
                       0.16666660f);
}

// a x (1 - t) + b x t along the great arc between a and b (unit quaternions),
// the short way round.
inline Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  float cosTheta = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  float sign = 1.0f;
  if (cosTheta < 0.0f) {
    sign = -1.0f;
    cosTheta = -cosTheta;
  }
  float wa = 1.0f - t, wb = t;
  if (1.0f - cosTheta > 0.001f) {
    // Here 0 <= cosTheta < 0.999, so theta lies in (0.0447, pi/2].
    const float theta = AcosOfPositive(cosTheta);
    const float inverseSin = 1.0f / SinToHalfPi(theta);
    wa = SinToHalfPi(wa * theta) * inverseSin;
    wb = SinToHalfPi(wb * theta) * inverseSin;
  }
  return a * wa + b * (sign * wb);
}

}  // namespace d3dx::anim
