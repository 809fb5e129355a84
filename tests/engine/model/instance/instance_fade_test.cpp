// The two-track cross-fade: delay, curves and its end.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "instance_fixture.h"

using testinstance::SlotMesh;

namespace {

constexpr int kMeshSlot = 21;

struct FadeTest : ::testing::Test {
  SlotMesh mesh{kMeshSlot};
  CSkinMeshInstance instance{kMeshSlot, 0};

  float Weight(std::uint32_t track) const {
    d3dx::TrackDesc d;
    instance.GetController()->GetTrackDesc(track, &d);
    return d.Weight;
  }
};

}  // namespace

TEST_F(FadeTest, linear_fade_of_one_second_in_quarter_steps) {
  instance.SetCrossFade(1, 1, 0, 2);
  const float want[] = {0.75f, 0.5f, 0.25f, 0.0f};
  for (float w : want) {
    instance.StepCrossFade(0.25);
    EXPECT_FLOAT_EQ(Weight(0), w);
    EXPECT_FLOAT_EQ(Weight(1), 1 - w);
  }
  EXPECT_EQ(instance.FadeRemaining, 0.0);
  // A finished fade changes nothing more: weights stay at 0 and 1.
  instance.SetTrackWeight(0, 0.3);
  instance.StepCrossFade(0.25);
  EXPECT_FLOAT_EQ(Weight(0), 0.3f);
}

TEST_F(FadeTest, a_delay_overshoot_is_taken_from_the_fade) {
  instance.SetCrossFade(1, 1, 0.1, 2);
  instance.SetTrackWeight(0, 0.9);
  instance.StepCrossFade(0.25);  // only the delay: 0.1 - 0.25
  EXPECT_DOUBLE_EQ(instance.FadeDelay, -0.15);
  EXPECT_EQ(instance.FadeRemaining, 1.0);
  EXPECT_FLOAT_EQ(Weight(0), 0.9f);
  instance.StepCrossFade(0.25);  // 1 - 0.15 - 0.25
  EXPECT_DOUBLE_EQ(instance.FadeRemaining, 0.6);
  EXPECT_EQ(instance.FadeDelay, 0.0);
  EXPECT_FLOAT_EQ(Weight(0), 0.6f);
  EXPECT_FLOAT_EQ(Weight(1), 0.4f);
}

TEST_F(FadeTest, a_fade_without_length_ends_at_its_first_step_with_finite_weights) {
  for (double total : {0.0, -1.0}) {
    for (int curve = 0; curve < kFadeCurveCount; ++curve) {
      instance.SetCrossFade(0.5, total, 0, curve);
      EXPECT_EQ(instance.GetCrossFadeProgress(), 0.0);
      instance.StepCrossFade(0.1);
      EXPECT_EQ(instance.FadeRemaining, 0.0) << curve;
      EXPECT_EQ(Weight(0), 0.0f) << curve;
      EXPECT_EQ(Weight(1), 1.0f) << curve;
    }
  }
}

TEST(FadeCurves, weights_follow_the_curve_samples_and_stay_in_range) {
  struct Case {
    int curve;
    double remaining, total, want;
  };
  // Curve 0 reads its six knots at remaining / total x 6; curves 1, 3, 4 at
  // remaining / (total + 0.35) x samples; curve 2 is linear.
  const std::vector<Case> cases = {
      {0, 0.5, 1, 0.8},          // x = 3: fourth knot
      {0, 1.0 / 6, 1, 0.05},     // x = 1
      {0, 0, 1, 0},
      {0, 1, 1, 1},              // x = 6, past the last knot: clamped
      {1, 0.675, 1, 0.8},        // x = 0.675 / 1.35 x 4 = 2
      {3, 0.45, 1, 0.3},         // x = 0.45 / 1.35 x 3 = 1
      {4, 0.45, 1, 0.7},
      {2, 0.3, 1.2, 0.25},
      {7, 0.3, 1.2, 0.25},       // an unknown kind fades linearly
      {-1, 0.6, 1.2, 0.5},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CSkinMeshInstance::FadeWeight(c.curve, c.remaining, c.total), c.want, 1e-9)
        << "curve " << c.curve << " remaining " << c.remaining;
  for (int curve = 0; curve < kFadeCurveCount; ++curve) {
    for (double r = 0; r <= 2.0; r += 0.05) {
      const double s = CSkinMeshInstance::FadeWeight(curve, r, 1.0);
      EXPECT_TRUE(s >= 0 && s <= 1) << curve << " " << r;
    }
  }
}
