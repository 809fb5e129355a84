#pragma once
// Whole ticks from a time a file's values give by division or scaling: a tiny
// or huge item speed makes any quotient, and a conversion of a value beyond
// the 32-bit range (or of one that is not a number) would be undefined.
#include <cmath>
#include <cstdint>
#include <optional>

namespace korvel::timeline {

// value truncated toward zero, when it is a number whose whole part a 32-bit
// tick count holds; nothing otherwise.
inline std::optional<int32_t> TruncatedTicks(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double whole = std::trunc(value);
  if (whole < -2147483648.0 || whole > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(whole);
}

// value truncated toward zero and held to the 32-bit range, for lengths the
// rows compute from a speed and a content length: 0 for a value that is not
// a number.
inline int32_t SaturatedTicks(double value) {
  if (std::isnan(value)) return 0;
  if (value <= -2147483648.0) return INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(value);
}

}  // namespace korvel::timeline
