// The numbers behind the post-processing steps: the sample tables of the blur,
// the anti-aliasing resolve and the star streaks, the star colours, and the
// depth-of-field constants. Pure arithmetic, no device: the drawing code in
// hdr_glare.cpp and depth_of_field.cpp hands these tables to the main effect.
#pragma once

#include <cstdint>

#include "platform/math/math.h"

// Entries of "g_avSampleOffsets" (float2) and "g_avSampleWeights" (float4).
inline constexpr int kSampleTableEntries = 16;
inline constexpr uint32_t kSampleOffsetBytes = kSampleTableEntries * sizeof(d3dx::Vector2);  // 128
inline constexpr uint32_t kSampleWeightBytes = kSampleTableEntries * sizeof(d3dx::Vector4);  // 256

// Samples of the 5 x 5 Gaussian (the diamond |x| + |y| <= 2).
inline constexpr int kGaussBlurSamples = 13;

// Star glare: six streaks of three passes, eight samples per pass.
inline constexpr int kStarLineCount = 6;
inline constexpr int kStarPassCount = 3;
inline constexpr int kStarSamples = 8;
inline constexpr int kStarColourRows = 3;
// A sample whose offset reaches this share of the texture in either direction
// contributes nothing.
inline constexpr float kStarOffsetLimit = 0.9f;

// Bright pass: "HDR_SAMPLEADJ_1", "HDR_SAMPLEADJ_2", "HDR_POWER".
inline constexpr float kBrightPassAdjust1 = 0.8f;
inline constexpr float kBrightPassAdjust2 = 1.0f;
inline constexpr float kBrightPassPower = 0.5f;

// Depth-of-field depth map: "DepthMul", "DepthDiv", "DepthDivAdd" ("DepthAdd"
// is computed each frame so that the focus point lands on the middle grey).
inline constexpr float kDepthMul = 0.006f;
inline constexpr float kDepthDiv = 0.0f;
inline constexpr float kDepthDivAdd = 1.0f;
inline constexpr float kDepthAtFocus = 0.5f;

// Soft filter radii.
inline constexpr float kSoftFilterRadius = 0.6f;

// One sample table as the effect takes it: unused entries stay zero.
struct SampleTable {
  d3dx::Vector2 offsets[kSampleTableEntries];
  d3dx::Vector4 weights[kSampleTableEntries];
};

// The 13-sample Gaussian for a texture of width x height: x from -2 to 2
// (outer) and y from -2 to 2 (inner) with |x| + |y| <= 2, offset (x / w, y / h),
// weight exp(-(x^2 + y^2) / 2) in all four components, then normalised so the
// weights sum to 1. Sizes below 1 count as 1.
void GetGaussBlur5x5(int width, int height, d3dx::Vector2* offsets, d3dx::Vector4* weights);

// The box filter of the anti-aliasing resolve from a native picture of
// nativeWidth x nativeHeight down to targetWidth x targetHeight: nx = native /
// target across and ny down (whole-number quotients, 1..4), one sample per
// native pixel of the nx x ny block at ((j + 0.5 - nx / 2) / Wn, (i + 0.5 -
// ny / 2) / Hn), in row order, each weighing 1 / (nx ny).
SampleTable BuildDownsampleTable(int targetWidth, int targetHeight, int nativeWidth, int nativeHeight);

// The 4 x 4 filter of the HDR downsample: entry 4 i + j at ((j - 1.5) / w,
// (i - 1.5) / h); weights zero (the technique averages).
SampleTable BuildDownScale4x4Table(int sourceWidth, int sourceHeight);

// The star colours C[i][j] = lerp(W, lerp(A[j], W, (i + 1) / 3), 0.7) for the
// white W = (0.63, 0.63, 0.63, 0) and the eight aberration colours; built once.
using StarColourRows = d3dx::Vector4[kStarColourRows][kStarSamples];
const StarColourRows& GetStarColours();

// The table of one streak pass over a star source of width x height: line 0..5,
// pass 0..2. Sample n sits at n x step, where step is 0.3 texels along the
// line's direction grown eightfold per pass, and weighs C[2 - pass][n] x
// 0.95^(s n) x (pass + 1) x 0.5 with the attenuation s = (atan(pi / 4) + 0.1) x
// 280 / (w + h), also grown eightfold per pass. Samples at or beyond
// kStarOffsetLimit in either direction are zero.
SampleTable BuildStarPassTable(int line, int pass, int width, int height);

// What the depth-of-field composite receives: the depth around which the
// picture stays sharp and how fast it blurs away from it.
struct DepthOfFieldShape {
  float centre = 0.5f;
  float scale = 0.0f;
};

// From the distance between the camera's look-at point and eye, divided by the
// focus instance's z scale (a result below 0, or one that is not a number,
// counts as 0): k = sqrt(d) / 25, centre 0.5 + k, scale base - k.
DepthOfFieldShape ComputeDepthOfFieldShape(float eyeDistance, float zScale, float base);

// "DepthAdd" for a focus point whose transformed depth is qz: the value that
// makes qz x kDepthMul + "DepthAdd" = 0.5.
float DepthAddForFocus(float qz);

// The soft filter's radius in the supersampled path: 0.6 with the early
// resolve (multiSampleMode set), else 0.6, 1.2, 2.0 for factors 1, 2, 4 and 1.5
// for any other factor.
float SupersampledSoftFilterRadius(int multiSampleMode, int antiAliasFactorX);
