// Easing of the custom camera's two segments: how far along its segment the
// camera is at step t of n steps.
#pragma once

#include <cstdint>

namespace korvel {

// The easing kinds of a segment, as the custom camera editor offers them.
enum CustomCameraEasing : int32_t {
  kEaseLinear = 0,      // " 等速"
  kEaseFastStart = 1,   // " 初速速い": fast start, slowing down
  kEaseSlowStart = 2,   // " 初速遅い": slow start, speeding up
  kEaseFastMiddle = 3,  // " 中間速い": slow, fast, slow
  kEaseSlowMiddle = 4,  // " 中間遅い": fast, slow, fast
};

// Eased progress 0..1 of step t of n steps for an easing kind; n = 0 gives 0,
// an unknown kind gives 1 (the segment's end). The two-phase kinds split the
// segment at n / 2 taken in double precision, so that an odd step count still
// ends exactly at the segment's end.
double EaseProgress(int kind, double n, double t);

}  // namespace korvel
