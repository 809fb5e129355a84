#include "korvel/scene/camera_easing.h"

#include <algorithm>

namespace korvel {

namespace {

// Kinds 1 and 2 are motion under a constant acceleration; the 9.8 cancels out
// but is kept so that the values match the editor's to the last bit.
constexpr double kGravity = 9.8;
constexpr double kHalfGravity = 4.9;

double Unclamped(int kind, double n, double t) {
  if (n == 0.0) return 0.0;
  switch (kind) {
    case kEaseLinear:
      return t / n;
    case kEaseFastStart:
      return (n * kGravity * t - kHalfGravity * t * t) / ((n * kGravity) * (n * kGravity) / kHalfGravity) * 4.0;
    case kEaseSlowStart:
      return kHalfGravity * t * t / (kHalfGravity * n * n);
    case kEaseFastMiddle: {
      const double half = n / 2.0;
      if (t < half) return EaseProgress(kEaseSlowStart, half, t) / 2.0;
      return EaseProgress(kEaseFastStart, half, t - half) / 2.0 + 0.5;
    }
    case kEaseSlowMiddle: {
      const double half = n / 2.0;
      if (t < half) return EaseProgress(kEaseFastStart, half, t) / 2.0;
      return EaseProgress(kEaseSlowStart, half, t - half) / 2.0 + 0.5;
    }
    default:
      return 1.0;
  }
}

}  // namespace

double EaseProgress(int kind, double n, double t) {
  const double p = Unclamped(kind, n, t);
  if (!(p > 0.0)) return 0.0;  // also a NaN from corrupt input
  return std::min(p, 1.0);
}

}  // namespace korvel
