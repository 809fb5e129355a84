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

int Vec3NormalizeSafe(d3dx::Vector3* out, const d3dx::Vector3* v) {
  const double x = v->x, y = v->y, z = v->z;
  const double len = std::sqrt(x * x + y * y + z * z);
  if (len < 1e-6) return 0;
  *out = {static_cast<float>(x / len), static_cast<float>(y / len), static_cast<float>(z / len)};
  return 1;
}

double PolarX(double r, double a) { return r * std::cos(a); }

double PolarY(double r, double a) { return -r * std::sin(a); }

double AngleToPoint(double x1, double y1, double x2, double y2) { return std::atan2(y1 - y2, x2 - x1); }

double DegToRad(double degrees) {
  double r = degrees * kPiF / 180.0;
  if (r > kTwoPiF) r -= kTwoPiF;
  if (r < 0.0) r += kTwoPiF;
  return r;
}

double WrapDegrees(double degrees) {
  if (!std::isfinite(degrees)) return std::nan("");
  double d = degrees;
  if (std::fabs(d) > kWrapStepLimit) {
    // Same result as stepping: (0, 360] for large positive, [-360, 0) for large negative.
    d = std::fmod(d, 360.0);
    if (degrees > 0 && d <= 0.0) d += 360.0;
    if (degrees < 0 && d >= 0.0) d -= 360.0;
  }
  while (d > 360.0) d -= 360.0;
  while (d < -360.0) d += 360.0;
  return d;
}

int32_t NextPowerOfTwo(int32_t n) {
  for (int i = 0; i <= 30; ++i) {
    const int32_t p = int32_t{1} << i;
    if (p >= n) return p;
  }
  return 0;
}
