/*
 * Works out the numbers the post-processing shaders run on: sample offsets and weights for the
 * blur, the two reductions and the star streaks, plus the depth-of-field shape and the soft-filter
 * radius. Offsets are in texture coordinates, so each builder divides a distance in texels by the
 * texture size. Apart from the star colours, which are built once on first use, each result
 * depends on the arguments and constants alone.
 */
#include "engine/render/post_tables.h"

#include <algorithm>
#include <cmath>

namespace {

using d3dx::Vector2;
using d3dx::Vector4;

constexpr int kGaussRadius = 2;
constexpr int kMaxResolveFactor = 4;

// Star colours: the white and the eight aberration colours they fade from.
constexpr Vector4 kStarWhite{0.63f, 0.63f, 0.63f, 0.0f};
constexpr Vector4 kStarAberration[kStarSamples] = {
    {0.5f, 0.5f, 0.5f, 0.0f}, {0.8f, 0.3f, 0.3f, 0.0f}, {1.0f, 0.2f, 0.2f, 0.0f}, {0.5f, 0.2f, 0.6f, 0.0f},
    {0.2f, 0.2f, 1.0f, 0.0f}, {0.2f, 0.3f, 0.7f, 0.0f}, {0.2f, 0.6f, 0.2f, 0.0f}, {0.3f, 0.5f, 0.3f, 0.0f},
};
// Weight of the tinted side of the blend in GetStarColours; kStarWhite itself keeps the other 0.3.
constexpr float kStarWhiteShare = 0.7f;
constexpr float kStarStepTexels = 0.3f;
constexpr float kStarAttenuation = 0.95f;
// Equals the eight samples of a pass, so the passes join up: steps of 0.3 texels cover 2.4, which
// is the next pass's step, and the third steps by 19.2.
constexpr float kStarPassGrowth = 8.0f;
constexpr float kStarAttenuationScale = 280.0f;

// Depth-of-field: the eye distance's square root over this gives the shift.
constexpr float kDofDistanceDivisor = 25.0f;

Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

Vector4 Splat(float v) { return {v, v, v, v}; }

}  // namespace

void GetGaussBlur5x5(int width, int height, Vector2* offsets, Vector4* weights) {
  // A radius larger than the texture gives a size of 0: sample one texel apart
  // instead of dividing by zero.
  const float w = static_cast<float>(std::max(width, 1));
  const float h = static_cast<float>(std::max(height, 1));
  float total = 0.0f;
  int n = 0;
  for (int x = -kGaussRadius; x <= kGaussRadius; ++x) {
    for (int y = -kGaussRadius; y <= kGaussRadius; ++y) {
      // Keeps a diamond of 1 + 3 + 5 + 3 + 1 = 13 samples, so both arrays need room for 13.
      if (std::abs(x) + std::abs(y) > kGaussRadius) continue;
      // BlurPass passes the source size divided by its radius: 1024 texels at radius 2 give w =
      // 512, so neighbouring samples lie two texels apart.
      offsets[n] = {static_cast<float>(x) / w, static_cast<float>(y) / h};
      const float g = std::exp(-static_cast<float>(x * x + y * y) / 2.0f);
      weights[n] = Splat(g);
      total += g;
      ++n;
    }
  }
  // Makes the weights add up to 1 so that the blur keeps the brightness: the raw sum is about
  // 5.44, which leaves the centre about 0.184.
  for (int i = 0; i < n; ++i) weights[i] = Splat(weights[i].x / total);
}

SampleTable BuildDownsampleTable(int targetWidth, int targetHeight, int nativeWidth, int nativeHeight) {
  SampleTable t;
  if (targetWidth <= 0 || targetHeight <= 0 || nativeWidth <= 0 || nativeHeight <= 0) return t;
  // A native picture smaller than the target still takes its one sample.
  const int nx = std::clamp(nativeWidth / targetWidth, 1, kMaxResolveFactor);
  const int ny = std::clamp(nativeHeight / targetHeight, 1, kMaxResolveFactor);
  const float weight = 1.0f / static_cast<float>(nx * ny);
  int n = 0;
  for (int i = 0; i < ny; ++i) {
    for (int j = 0; j < nx; ++j) {
      // Centres the grid on the pixel: nx = 2 gives -0.5 and 0.5 texels, nx = 1 gives 0.
      const float u = static_cast<float>(j) + 0.5f - static_cast<float>(nx) / 2.0f;
      const float v = static_cast<float>(i) + 0.5f - static_cast<float>(ny) / 2.0f;
      t.offsets[n] = {u / static_cast<float>(nativeWidth), v / static_cast<float>(nativeHeight)};
      t.weights[n] = Splat(weight);
      ++n;
    }
  }
  return t;
}

SampleTable BuildDownScale4x4Table(int sourceWidth, int sourceHeight) {
  SampleTable t;
  const float w = static_cast<float>(std::max(sourceWidth, 1));
  const float h = static_cast<float>(std::max(sourceHeight, 1));
  // Fills only the offsets; DownsampleScene4x4 does not upload the weights of this table.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      t.offsets[4 * i + j] = {(static_cast<float>(j) - 1.5f) / w, (static_cast<float>(i) - 1.5f) / h};
  return t;
}

const StarColourRows& GetStarColours() {
  static const struct Colours {
    StarColourRows rows;
    Colours() {
      // Higher rows are paler, and i = 2 is plain kStarWhite. Row 0, sample 2 goes from (1.0, 0.2,
      // 0.2) to about (0.80, 0.43, 0.43).
      for (int i = 0; i < kStarColourRows; ++i)
        for (int j = 0; j < kStarSamples; ++j)
          rows[i][j] = Lerp(kStarWhite, Lerp(kStarAberration[j], kStarWhite, static_cast<float>(i + 1) / 3.0f),
                            kStarWhiteShare);
    }
  } colours;
  return colours.rows;
}

SampleTable BuildStarPassTable(int line, int pass, int width, int height) {
  SampleTable t;
  const float w = static_cast<float>(std::max(width, 1));
  const float h = static_cast<float>(std::max(height, 1));
  const float angle = 2.0f * d3dx::kPi * static_cast<float>(line) / static_cast<float>(kStarLineCount);
  const float growth = std::pow(kStarPassGrowth, static_cast<float>(pass));
  const Vector2 step{kStarStepTexels * std::cos(angle) / w * growth, kStarStepTexels * std::sin(angle) / h * growth};
  // Grows with the step length, so the streak fades at the same rate per texel in every pass.
  const float s = (std::atan(d3dx::kPi / 4.0f) + 0.1f) * kStarAttenuationScale / (w + h) * growth;
  const StarColourRows& colours = GetStarColours();
  for (int n = 0; n < kStarSamples; ++n) {
    const Vector2 offset{step.x * static_cast<float>(n), step.y * static_cast<float>(n)};
    if (std::abs(offset.x) >= kStarOffsetLimit || std::abs(offset.y) >= kStarOffsetLimit) continue;
    const float k = std::pow(kStarAttenuation, s * static_cast<float>(n)) * static_cast<float>(pass + 1) * 0.5f;
    // Rows are taken from the last down, so later passes are more strongly tinted; pass must stay
    // below kStarColourRows or the index turns negative.
    const Vector4& c = colours[kStarColourRows - 1 - pass][n];
    t.offsets[n] = offset;
    t.weights[n] = {c.x * k, c.y * k, c.z * k, c.w * k};
  }
  return t;
}

DepthOfFieldShape ComputeDepthOfFieldShape(float eyeDistance, float zScale, float base) {
  float d = eyeDistance / zScale;
  // Written as !(d >= 0) so that NaN is caught along with negatives. A zero zScale therefore ends
  // as d = 0, with no shift.
  if (!(d >= 0.0f) || !std::isfinite(d)) d = 0.0f;
  const float k = std::sqrt(d) / kDofDistanceDivisor;
  return {kDepthAtFocus + k, base - k};
}

// Solves qz * kDepthMul + add = kDepthAtFocus for add.
float DepthAddForFocus(float qz) { return kDepthAtFocus - qz * kDepthMul; }

float SupersampledSoftFilterRadius(int multiSampleMode, int antiAliasFactorX) {
  if (multiSampleMode) return kSoftFilterRadius;
  switch (antiAliasFactorX) {
    case 1: return 0.6f;
    case 2: return 1.2f;
    case 4: return 2.0f;
    default: return 1.5f;
  }
}
