/*
 * Checks the mouth opening that follows the loudness of a waveform. For an active block an update
 * turns the clock into a waveform index, averages a window of points there, applies gain and
 * threshold, and stores an amount of at most 1 for the character. Inactive blocks, fixed ones and
 * those without a waveform take other paths, which work from the block's base or its present
 * amount. Blocks and gain are global, so the fixture resets them, and the fake host supplies the
 * voice and music points.
 */
#include "korvel/scene/morph_blend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fake_scene_host.h"

namespace korvel {
namespace {

class MorphBlendTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMorphBlends(); }
  void TearDown() override { ResetMorphBlends(); }

  // Silence with two loud points at 0 and 1: the ten-point window from index
  // 0 averages them to 254 / 10 / 128 = 0.198, above the threshold.
  static std::vector<uint8_t> TwoLoudPoints(size_t n) {
    // 128 is the silent level of these unsigned points, so 255 counts as a loudness of 127. n must
    // be at least 2.
    std::vector<uint8_t> w(n, 128);
    w[0] = w[1] = 255;
    return w;
  }

  testing::FakeSceneHost host;
};

TEST_F(MorphBlendTest, TheClockIsTakenBackByTheOffsetAndNeverBeforeTheFirstPoint) {
  host.voice = TwoLoudPoints(100);
  SetCharacterMorphBlend(0, 1.0, 0);
  SetCharacterMorphBlendActive(0, 1);
  UpdateCharacterMorphBlend(0, 0.03);  // int(3) - 5 -> index 0
  EXPECT_NEAR(GetCharacterMorphBlendAmount(0), 3.0 * 254.0 / 10.0 / 128.0, 1e-12);
  // There are 100 points to a second, so 0.07 is point 7, and taking 5 off gives 2.
  UpdateCharacterMorphBlend(0, 0.07);  // index 2: both loud points behind the window
  EXPECT_EQ(GetCharacterMorphBlendAmount(0), 0.0);
  UpdateCharacterMorphBlend(0, -3.0);  // before the start: index 0 again
  EXPECT_GT(GetCharacterMorphBlendAmount(0), 0.5);
}

TEST_F(MorphBlendTest, LoudnessIsScaledByTheGainAndCappedAtOne) {
  std::vector<uint8_t> wave(50, 128 + 20);
  host.voice = wave;
  // The base of 0.5 does not scale the result: at gain 2 the amount is 3 * 40 / 128 = 0.9375, not
  // half of that.
  SetCharacterMorphBlend(1, 0.5, 0);
  SetCharacterMorphBlendActive(1, 1);
  UpdateCharacterMorphBlend(1, 0.2);
  EXPECT_EQ(GetCharacterMorphBlendAmount(1), 0.0) << "20 / 128 lies below the threshold";
  // The gain is applied before the threshold: 20 / 128 = 0.156 is cut off, 40 / 128 = 0.313
  // passes. It belongs to no single character, and the other tests' numbers assume a gain of one.
  SetMorphBlendGain(2.0);
  UpdateCharacterMorphBlend(1, 0.2);
  EXPECT_NEAR(GetCharacterMorphBlendAmount(1), 3.0 * 40.0 / 128.0, 1e-12);
  // Uncapped, this would be 3 * 200 / 128, about 4.7.
  SetMorphBlendGain(10.0);
  UpdateCharacterMorphBlend(1, 0.2);
  EXPECT_EQ(GetCharacterMorphBlendAmount(1), 1.0);
}

TEST_F(MorphBlendTest, AnInactiveBlockDiesAwayInTwoFrames) {
  SetCharacterMorphBlend(2, 0.8, 0);
  SetCharacterMorphBlendAmount(2, 0.8);
  // The fall goes by frames and not by the clock, which stands at 1.0 throughout: first 0.9 * 0.8
  // = 0.72, then zero.
  UpdateCharacterMorphBlend(2, 1.0);
  EXPECT_DOUBLE_EQ(GetCharacterMorphBlendAmount(2), 0.72);
  UpdateCharacterMorphBlend(2, 1.0);
  EXPECT_EQ(GetCharacterMorphBlendAmount(2), 0.0);
  UpdateCharacterMorphBlend(2, 1.0);
  EXPECT_EQ(GetCharacterMorphBlendAmount(2), 0.0);
}

TEST_F(MorphBlendTest, AFixedMouthOrAMissingWaveformHoldsTheBase) {
  SetCharacterMorphBlend(0, 0.6, 0);
  SetCharacterMorphBlendActive(0, 1);
  UpdateCharacterMorphBlend(0, 0.5);  // no waveform at all
  EXPECT_DOUBLE_EQ(GetCharacterMorphBlendAmount(0), 0.54) << "opens to 0.9 of the base first";
  UpdateCharacterMorphBlend(0, 0.6);
  EXPECT_DOUBLE_EQ(GetCharacterMorphBlendAmount(0), 0.6);

  host.voice = TwoLoudPoints(100);
  SetCharacterMorphBlend(0, 0.3, 1);  // fixed size: the waveform is not read
  // At this clock the loud points would give about 0.595, so 0.3 can only come from the base.
  UpdateCharacterMorphBlend(0, 0.03);
  EXPECT_DOUBLE_EQ(GetCharacterMorphBlendAmount(0), 0.3);
  EXPECT_EQ(GetCharacterMorphBlendBlock(0).mode, 1);
}

TEST_F(MorphBlendTest, TheMusicsWaveformServesOnlyWhenTheProjectHasMusicAndNoVoice) {
  host.bgmWave = TwoLoudPoints(100);
  SetCharacterMorphBlend(0, 1.0, 0);
  SetCharacterMorphBlendActive(0, 1);
  UpdateCharacterMorphBlend(0, 0.0);
  EXPECT_DOUBLE_EQ(GetCharacterMorphBlendAmount(0), 0.9) << "no music path: no waveform";
  host.bgmPath = "music.wav";
  SetCharacterMorphBlendAmount(0, 0.0);
  UpdateCharacterMorphBlend(0, 0.0);
  EXPECT_NEAR(GetCharacterMorphBlendAmount(0), 3.0 * 254.0 / 1280.0, 1e-12);
  host.voice.assign(100, 128);  // a silent voice wins over the loud music
  UpdateCharacterMorphBlend(0, 0.0);
  EXPECT_EQ(GetCharacterMorphBlendAmount(0), 0.0);
}

TEST_F(MorphBlendTest, TheWindowShrinksAtTheEndAndNothingIsReadPastIt) {
  std::vector<uint8_t> wave(12, 128);
  wave[11] = 255;
  host.voice = wave;
  SetCharacterMorphBlend(0, 1.0, 0);
  SetCharacterMorphBlendActive(0, 1);
  // The sum is divided by the four points that are left: 127 / 4 / 128 = 0.248 passes the
  // threshold, while dividing by ten would give 0.099 and a closed mouth.
  UpdateCharacterMorphBlend(0, 0.13);  // index 8: window 8..11, four points
  EXPECT_NEAR(GetCharacterMorphBlendAmount(0), std::min(3.0 * 127.0 / 4.0 / 128.0, 1.0), 1e-12);
  const double held = GetCharacterMorphBlendAmount(0);
  // A position past the end keeps the last amount. 1e12 seconds does not fit a 32-bit int as an
  // index, and converting such a value or a NaN to int is undefined in C++, so both have to be
  // caught before the conversion.
  for (double t : {0.17, 0.20, 0.27, 5.0, 1e12}) {  // index 12 and beyond: nothing left
    UpdateCharacterMorphBlend(0, t);
    EXPECT_EQ(GetCharacterMorphBlendAmount(0), held) << t;
  }
  UpdateCharacterMorphBlend(0, std::nan(""));
  EXPECT_EQ(GetCharacterMorphBlendAmount(0), held);
}

}  // namespace
}  // namespace korvel
