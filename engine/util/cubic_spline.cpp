#include <cmath>

#include "engine/util/math_functions.h"

bool BuildCubicSpline(CubicSpline* spline, const double* samples, int count) {
  if (!samples || count < 2 || count > kCubicSplineMaxSamples) return false;
  CubicSpline& s = *spline;
  const int n = count - 1;
  s.n = n;
  for (int i = 0; i <= n; ++i) s.y[i] = samples[i];

  // Second-derivative terms of a natural spline at unit spacing: c[0] = c[n] = 0
  // and c[i-1] + 4 c[i] + c[i+1] = 3 (y[i-1] - 2 y[i] + y[i+1]) inside, solved
  // for the tridiagonal system by elimination and back substitution.
  double w[kCubicSplineMaxSamples] = {};
  s.c[0] = 0.0;
  s.c[n] = 0.0;
  for (int i = 1; i < n; ++i) {
    const double r = 3.0 * (s.y[i - 1] - 2.0 * s.y[i] + s.y[i + 1]);
    const double q = 4.0 - w[i - 1];
    s.c[i] = (r - s.c[i - 1]) / q;
    w[i] = 1.0 / q;
  }
  for (int i = n - 1; i >= 1; --i) s.c[i] -= w[i] * s.c[i + 1];

  for (int i = 0; i < n; ++i) {
    s.d[i] = (s.c[i + 1] - s.c[i]) / 3.0;
    s.b[i] = s.y[i + 1] - s.y[i] - s.c[i] - s.d[i];
  }
  s.d[n] = 0.0;
  s.b[n] = 0.0;
  return true;
}

double EvaluateCubicSpline(const CubicSpline& s, double x) {
  // The interval floor(x), kept to 0..n-1 so that positions outside the
  // samples extend the end intervals (NaN falls to interval 0).
  int k = 0;
  if (x >= s.n - 1) {
    k = s.n - 1;
  } else if (x >= 0.0) {
    k = static_cast<int>(std::floor(x));
  }
  const double t = x - k;
  return s.y[k] + t * (s.b[k] + t * (s.c[k] + t * s.d[k]));
}

double CubicSplineAt(const double* samples, int count, double x) {
  if (!samples || count <= 0) return 0.0;
  // A table too long for the spline's arrays is refused: its last sample
  // stands for the whole curve.
  if (count == 1 || count > kCubicSplineMaxSamples) return samples[count - 1];
  CubicSpline spline;
  BuildCubicSpline(&spline, samples, count);
  return EvaluateCubicSpline(spline, x);
}
