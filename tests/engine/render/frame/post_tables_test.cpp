// The numbers of the post-processing steps: blur, resolve and star tables, the
// star colours and the depth-of-field constants.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/post_tables.h"

namespace {

using d3dx::Vector2;
using d3dx::Vector4;

// Absolute tolerance for table values of about one. Checks that multiply an offset back up to
// pixels use 1e-4 instead, because the multiplication enlarges the rounding error too.
constexpr float kEps = 1e-5f;

TEST(GaussBlurTable, has_thirteen_samples_in_column_order_that_sum_to_one_with_the_centre_heaviest) {
  Vector2 offsets[kSampleTableEntries] = {};
  Vector4 weights[kSampleTableEntries] = {};
  // Width and height differ on purpose: one texel is 0.01 in x and 0.02 in y, so swapped axes
  // would fail the checks below.
  GetGaussBlur5x5(100, 50, offsets, weights);
  // x outer, y inner, inside the diamond |x| + |y| <= 2.
  const int expected[kGaussBlurSamples][2] = {{-2, 0}, {-1, -1}, {-1, 0}, {-1, 1}, {0, -2}, {0, -1}, {0, 0},
                                              {0, 1},  {0, 2},   {1, -1}, {1, 0},  {1, 1},  {2, 0}};
  float sum = 0;
  for (int i = 0; i < kGaussBlurSamples; ++i) {
    EXPECT_NEAR(offsets[i].x, expected[i][0] / 100.0f, kEps) << i;
    EXPECT_NEAR(offsets[i].y, expected[i][1] / 50.0f, kEps) << i;
    EXPECT_FLOAT_EQ(weights[i].x, weights[i].w) << i;
    // Entry 6 is the centre (0, 0) in this order. It is left out because it cannot be smaller than
    // itself.
    if (i != 6) {
      EXPECT_LT(weights[i].x, weights[6].x) << "the centre is the largest, " << i;
    }
    sum += weights[i].x;
  }
  EXPECT_NEAR(sum, 1.0f, kEps);
  // Equal distances weigh the same: the Gaussian is round.
  EXPECT_FLOAT_EQ(weights[0].x, weights[12].x);
  // Entry 5 is (0, -1) and entry 10 is (1, 0), both one texel from the centre but on different
  // axes. Reading y from one and z from the other also covers the two channels that the loop does
  // not compare.
  EXPECT_FLOAT_EQ(weights[5].y, weights[10].z);
  // A ratio is used because the scaling that makes the sum one cancels out. With a deviation of
  // one texel, distance 1 weighs exp(-1 / 2), about 0.607 of the centre.
  EXPECT_NEAR(weights[5].x / weights[6].x, std::exp(-0.5f), kEps);
  // Untouched entries stay as they were.
  EXPECT_EQ(weights[13].x, 0.0f);
}

TEST(GaussBlurTable, a_radius_wider_than_the_texture_samples_a_texel_apart_instead_of_dividing_by_zero) {
  Vector2 offsets[kSampleTableEntries] = {};
  Vector4 weights[kSampleTableEntries] = {};
  GetGaussBlur5x5(0, 0, offsets, weights);
  // The first sample lies at x = -2 and comes out as exactly -2, so a size of 0 divides as if it
  // were 1.
  EXPECT_FLOAT_EQ(offsets[0].x, -2.0f);
  EXPECT_TRUE(std::isfinite(weights[0].x));
}

TEST(DownsampleTable, a_factor_of_four_boxes_sixteen_native_pixels_and_two_boxes_four) {
  // 400 / 100 and 200 / 50 both give a factor of 4. Multiplying an offset by the native size turns
  // it back into native pixels: entry 6 is row 1, column 2, so it lies at (0.5, -0.5).
  const SampleTable four = BuildDownsampleTable(100, 50, 400, 200);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const int n = 4 * i + j;
      EXPECT_NEAR(four.offsets[n].x * 400, -1.5f + j, 1e-4f) << n;
      EXPECT_NEAR(four.offsets[n].y * 200, -1.5f + i, 1e-4f) << n;
      EXPECT_FLOAT_EQ(four.weights[n].x, 1.0f / 16) << n;
      EXPECT_FLOAT_EQ(four.weights[n].w, 1.0f / 16) << n;
    }
  }
  const SampleTable two = BuildDownsampleTable(100, 50, 200, 100);
  const float expected[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
  for (int n = 0; n < 4; ++n) {
    EXPECT_NEAR(two.offsets[n].x * 200, expected[n][0], 1e-4f) << n;
    EXPECT_NEAR(two.offsets[n].y * 100, expected[n][1], 1e-4f) << n;
    EXPECT_FLOAT_EQ(two.weights[n].y, 0.25f) << n;
  }
  // The four weights of 0.25 already add up to one, so the rest of the table must be zero for a
  // sum over all entries to keep the brightness.
  for (int n = 4; n < kSampleTableEntries; ++n) {
    EXPECT_EQ(two.offsets[n].x, 0.0f) << n;
    EXPECT_EQ(two.weights[n].x, 0.0f) << n;
  }
}

TEST(DownsampleTable, factors_are_whole_numbers_capped_at_four_with_one_sample_at_the_least) {
  const struct {
    // The factor is native / target, cut to a whole number and held between 1 and 4: 250 / 100 =
    // 2.5 gives 2, 1000 / 100 = 10 gives 4, and 50 / 100 gives 1 rather than 0.
    int target, native, samplesAcross;
  } cases[] = {{100, 250, 2}, {100, 1000, 4}, {100, 100, 1}, {100, 50, 1}};
  for (const auto& c : cases) {
    const SampleTable t = BuildDownsampleTable(c.target, c.target, c.native, c.native);
    const int n = c.samplesAcross * c.samplesAcross;
    // A weight of 1 / n in the last used entry and zero in the next one together fix the sample
    // count at n. For factor 2 that is 0.25 in entry 3 and 0 in entry 4.
    EXPECT_FLOAT_EQ(t.weights[n - 1].x, 1.0f / n) << c.native;
    if (n < kSampleTableEntries) {
      EXPECT_EQ(t.weights[n].x, 0.0f) << c.native;
    }
  }
  // One sample sits on the native pixel itself.
  EXPECT_FLOAT_EQ(BuildDownsampleTable(100, 100, 100, 100).offsets[0].x, 0.0f);
  // A target width of 0 leaves no factor to compute, so even the first weight is zero.
  EXPECT_EQ(BuildDownsampleTable(0, 10, 10, 10).weights[0].x, 0.0f);
}

TEST(StarGlare, colours_fade_from_the_aberration_colours_toward_white_by_row) {
  const StarColourRows& c = GetStarColours();
  // Row 0, sample 2: lerp(W, lerp(A2, W, 1/3), 0.7) with A2 = (1, 0.2, 0.2), W = 0.63.
  const float a2r = 1.0f + (0.63f - 1.0f) / 3.0f, a2g = 0.2f + (0.63f - 0.2f) / 3.0f;
  // In numbers, a2r = 0.8767 gives 0.63 + 0.2467 * 0.7 = 0.8027, and a2g = 0.3433 gives 0.63 -
  // 0.2867 * 0.7 = 0.4293.
  EXPECT_NEAR(c[0][2].x, 0.63f + (a2r - 0.63f) * 0.7f, kEps);
  EXPECT_NEAR(c[0][2].y, 0.63f + (a2g - 0.63f) * 0.7f, kEps);
  EXPECT_EQ(c[0][2].w, 0.0f);
  // Row 2 is white whatever the aberration colour.
  for (int j = 0; j < kStarSamples; ++j) {
    EXPECT_NEAR(c[2][j].x, 0.63f, kEps) << j;
    EXPECT_NEAR(c[2][j].z, 0.63f, kEps) << j;
  }
  EXPECT_EQ(&GetStarColours(), &c) << "built once";
}

TEST(StarGlare, the_six_streaks_point_every_sixty_degrees) {
  for (int line = 0; line < kStarLineCount; ++line) {
    // The texture is square so that u and v are divided by the same size. With unequal sides,
    // atan2 would return a distorted angle.
    const SampleTable t = BuildStarPassTable(line, 0, 100, 100);
    const float degrees = std::atan2(t.offsets[1].y, t.offsets[1].x) * 180.0f / d3dx::kPi;
    EXPECT_NEAR(std::fmod(degrees + 360.0f, 360.0f), 60.0f * line, 1e-3f) << line;
    EXPECT_EQ(t.offsets[0].x, 0.0f) << "the first sample is the pixel itself";
  }
}

TEST(StarGlare, samples_grow_eightfold_per_pass_attenuate_and_stop_at_nine_tenths_of_the_texture) {
  const int w = 100, h = 60;
  // For 100 x 60 this is about 0.766 * 280 / 160 = 1.34, the exponent by which 0.95 is raised for
  // each step of pass 0.
  const float s = (std::atan(d3dx::kPi / 4.0f) + 0.1f) * 280.0f / (w + h);
  const SampleTable p0 = BuildStarPassTable(0, 0, w, h);
  EXPECT_NEAR(p0.offsets[1].x, 0.3f / w, kEps);
  const StarColourRows& c = GetStarColours();
  // Pass 0 takes colour row 2 and a factor of 0.5, while pass 1 below takes row 1 and a factor of
  // 1.0. Sample 3 is dimmed by 0.95 to the power 4.02, about 0.81, here and by eight times that
  // exponent, about 0.19, in pass 1.
  EXPECT_NEAR(p0.weights[3].x, c[2][3].x * std::pow(0.95f, s * 3) * 0.5f, 1e-6f);

  const SampleTable p1 = BuildStarPassTable(0, 1, w, h);
  EXPECT_NEAR(p1.offsets[1].x, 8 * 0.3f / w, kEps);
  EXPECT_NEAR(p1.weights[3].y, c[1][3].y * std::pow(0.95f, 8 * s * 3) * 1.0f, 1e-6f);

  // Pass 2 steps 19.2 texels: sample 4 reaches 76.8 of 100 (kept), sample 5 reaches 96 (cut).
  const SampleTable p2 = BuildStarPassTable(0, 2, w, h);
  EXPECT_GT(p2.weights[4].x, 0.0f);
  EXPECT_NEAR(p2.offsets[4].x, 4 * 64 * 0.3f / w, kEps);
  // The limit is 90 texels across. The streak ends at the first sample beyond it, and offset and
  // weight are both zero from there on.
  for (int n = 5; n < kStarSamples; ++n) {
    EXPECT_EQ(p2.offsets[n].x, 0.0f) << n;
    EXPECT_EQ(p2.weights[n].x, 0.0f) << n;
  }
  // The streak at 300 degrees reaches the limit first in v (the shorter side):
  // sample 3 lies at -0.83, sample 4 at -1.11.
  const SampleTable slanted = BuildStarPassTable(5, 2, w, h);
  // One step in v is sin(300) * 19.2 / 60 = -0.277. In u it is only 0.096, so sample 4 would still
  // pass at 0.384 if u alone were tested.
  EXPECT_GT(slanted.weights[3].x, 0.0f);
  EXPECT_LT(slanted.offsets[3].y, -0.8f);
  EXPECT_EQ(slanted.weights[4].x, 0.0f);
}

TEST(DepthOfField, a_focus_at_the_eye_keeps_the_centre_at_mid_grey_and_the_scale_at_the_base) {
  const DepthOfFieldShape zero = ComputeDepthOfFieldShape(0.0f, 1.0f, 2.5f);
  EXPECT_FLOAT_EQ(zero.centre, 0.5f);
  EXPECT_FLOAT_EQ(zero.scale, 2.5f);
  // d = 100 / 4 = 25: k = 5 / 25.
  const DepthOfFieldShape far = ComputeDepthOfFieldShape(100.0f, 4.0f, 2.5f);
  // The same k = 0.2 moves both results: the centre goes up from 0.5 to 0.7 and the scale down
  // from 2.5 to 2.3. At distance 0, where 5 / d has no value, k counts as 0.
  EXPECT_FLOAT_EQ(far.centre, 0.7f);
  EXPECT_FLOAT_EQ(far.scale, 2.3f);
  // A mirrored or flattened instance counts as distance 0.
  EXPECT_FLOAT_EQ(ComputeDepthOfFieldShape(100.0f, -1.0f, 2.5f).centre, 0.5f);
  EXPECT_FLOAT_EQ(ComputeDepthOfFieldShape(100.0f, 0.0f, 2.5f).scale, 2.5f);
}

TEST(DepthOfField, depth_add_puts_the_focus_point_on_mid_grey) {
  // The added term has to follow the focus as 0.5 - qz * kDepthMul. A constant could satisfy just
  // one of these distances, and at 0 the term alone must be 0.5.
  for (float qz : {0.0f, 3.5f, 40.0f, 250.0f}) EXPECT_NEAR(qz * kDepthMul + DepthAddForFocus(qz), 0.5f, 1e-5f) << qz;
}

TEST(SoftFilter, the_supersampled_radius_follows_the_factor_unless_resolved_early) {
  const struct {
    int mode, factor;
    float radius;
  } cases[] = {{1, 4, 0.6f}, {0, 1, 0.6f}, {0, 2, 1.2f}, {0, 4, 2.0f}, {0, 3, 1.5f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(SupersampledSoftFilterRadius(c.mode, c.factor), c.radius) << c.factor;
}

}  // namespace
