#pragma once
// Small vector helpers and the naming rule shared by the shape builders.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/math/math.h"

namespace mkdata {

// The unit vector along v; zero for a vector too short to have a direction.
inline d3dx::Vector3 Normalized(d3dx::Vector3 v) {
  const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return l > 1e-12f ? v / l : d3dx::Vector3{0, 0, 0};
}
inline float Dot(d3dx::Vector3 a, d3dx::Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline d3dx::Vector3 Cross(d3dx::Vector3 a, d3dx::Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// 0 below 0, 1 above 1, easing in and out between.
inline float SmoothStep(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}

// A mesh container name: the prefix and the variant in three digits ("cos_M001").
inline std::string ContainerName(const char* prefix, int variant) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%03d", prefix, variant);
  return buf;
}

}  // namespace mkdata
