#pragma once
// How the text and event pages read the numbers of its text fields when it uses them:
// integers by their leading digits, decimals by their leading number, both 0
// for a text without one; and truncation of values that may not fit an int.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace korvel::tabs {

inline int LeadingInt(const std::string& text) {
  const long v = std::strtol(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(v, -1000000000L, 1000000000L));
}

inline double DecimalOf(const std::string& text) {
  const double v = std::strtod(text.c_str(), nullptr);
  return std::isfinite(v) ? v : 0.0;
}

inline int TruncToInt(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

}  // namespace korvel::tabs
