// Throughput of the math the engine runs per frame and per bone: matrix
// products and inverses, point transforms, quaternion interpolation and the
// cubic spline reads of the editors' curves. Prints operations per second.
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/own_home.h"
#include "engine/util/math_functions.h"
#include "platform/math/math.h"

namespace {

// Keeps results observable so the measured work is not optimised away.
volatile float g_sink = 0;

// Calls body with the pass index and prints passes divided by elapsed time: 5,000,000 passes in
// 0.05 s print as 100,000,000 per second. The body is a template parameter, so the compiler can
// inline it. The loop and the write to g_sink are part of the time.
template <typename Body>
void Measure(const char* name, long iterations, Body body) {
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < iterations; ++i) body(i);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-34s %12.0f per second  (%ld in %.3f s)\n", name, iterations / seconds, iterations, seconds);
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "(no arguments)")) return 0;
  const bench::OwnHome home;
  using namespace d3dx;
  const long n = 5'000'000;
  Matrix a, b, r, out;
  const Vector3 axis{0.3f, 1.0f, -0.2f};
  MatrixRotationAxis(&a, &axis, 0.7f);
  MatrixTranslation(&b, 1, 2, 3);
  // Row-vector order: the rotation comes first and the translation lands in the fourth row, whose
  // x the bodies below overwrite.
  a = a * b;
  MatrixPerspectiveFovRH(&b, 0.8f, 16.0f / 9.0f, 0.1f, 1e4f);

  Measure("MatrixMultiply", n, [&](long i) {
    // The x translation cycles through 0 to 7, so the input is not one constant matrix.
    a._41 = static_cast<float>(i & 7);
    MatrixMultiply(&r, &a, &b);
    g_sink = g_sink + r._43;
  });
  Measure("MatrixInverse", n, [&](long i) {
    a._41 = static_cast<float>(i & 7);
    MatrixInverse(&out, nullptr, &a);
    g_sink = g_sink + out._11;
  });
  Measure("MatrixRotationYawPitchRoll", n, [&](long i) {
    // The yaw sweeps from 0 to 1.023 radians and starts again every 1024 passes.
    MatrixRotationYawPitchRoll(&r, 0.001f * (i & 1023), 0.2f, 0.1f);
    g_sink = g_sink + r._12;
  });
  Measure("MatrixDecompose", n, [&](long i) {
    a._41 = static_cast<float>(i & 7);
    Vector3 s, t;
    Quaternion q;
    MatrixDecompose(&s, &q, &t, &a);
    g_sink = g_sink + q.w + t.x;
  });
  // Here b is still the perspective projection, so the divide by w does real work: a point at z =
  // -2 gets w = 2.
  Measure("Vec3TransformCoord", n * 4, [&](long i) {
    const Vector3 p{static_cast<float>(i & 255), 1.0f, -2.0f};
    Vector3 q;
    Vec3TransformCoord(&q, &p, &b);
    g_sink = g_sink + q.z;
  });
  Quaternion q0, q1;
  const Vector3 axis0{0.2f, 1.0f, 0.1f}, axis1{-0.7f, 0.3f, 0.6f};
  QuaternionRotationAxis(&q0, &axis0, 0.4f);
  QuaternionRotationAxis(&q1, &axis1, 2.3f);
  Measure("QuaternionSlerp", n, [&](long i) {
    Quaternion q;
    // The factor runs from 0 to exactly 1, both ends included, since the mask's largest value is
    // 1023.
    QuaternionSlerp(&q, &q0, &q1, (i & 1023) / 1023.0f);
    g_sink = g_sink + q.w;
  });
  // Repeats the interpolation of the row above, so the extra time per pass is the cost of building
  // the matrix.
  Measure("QuaternionSlerp+RotationQuaternion", n, [&](long i) {
    Quaternion q;
    QuaternionSlerp(&q, &q0, &q1, (i & 1023) / 1023.0f);
    MatrixRotationQuaternion(&r, &q);
    g_sink = g_sink + r._22;
  });

  const double ease[] = {0.0, 0.05, 0.2, 0.8, 0.95, 1.0};
  Measure("CubicSplineAt (6 samples)", n, [&](long i) {
    g_sink = g_sink + static_cast<float>(CubicSplineAt(ease, 6, (i & 1023) * (6.0 / 1023.0)));
  });
  std::vector<double> longest(101);
  // The samples climb from 0 to 6 and drop back to 0, so the curve keeps bending along its length.
  for (size_t i = 0; i < longest.size(); ++i) longest[i] = static_cast<double>(i % 7);
  // A fifth of the passes, one million; the printed rate is per second and still compares with the
  // other rows.
  Measure("CubicSplineAt (101 samples)", n / 5, [&](long i) {
    g_sink = g_sink + static_cast<float>(CubicSplineAt(longest.data(), 101, (i & 1023) * (100.0 / 1023.0)));
  });
  std::printf("(checksum %g)\n", static_cast<double>(g_sink));
  return 0;
}
