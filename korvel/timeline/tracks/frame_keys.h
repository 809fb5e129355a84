#pragma once
// Reading the per-frame arrays of event records and the axes of a vector by
// number (0 x, 1 y, 2 z).
#include <algorithm>
#include <cstddef>

#include "korvel/timeline/tracks/play_track.h"

namespace korvel::timeline {

// Entry index of a per-frame array, clamped into it; false when the array is
// missing or empty.
inline bool FrameKeyAt(const FramePath& keys, int index, d3dx::Vector3* out) {
  if (!keys || keys->empty()) return false;
  index = std::clamp(index, 0, static_cast<int>(keys->size()) - 1);
  *out = (*keys)[static_cast<std::size_t>(index)];
  return true;
}

inline float AxisOf(const d3dx::Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
inline void SetAxisOf(d3dx::Vector3& v, int axis, float value) { (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value; }

}  // namespace korvel::timeline
