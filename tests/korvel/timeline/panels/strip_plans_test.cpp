// The strips' plans: the ruler's labels and ticks at several zoom steps, the
// tempo strip's bar numbers, the waveform's shift by the music's start, the
// position mark's clamp and the strips' pixel mapping.
#include "korvel/timeline/panels/strip_plans.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvel::timeline {
namespace {

StripState Strip(double scale, int viewWidth = 1000) {
  StripState strip;
  strip.scale = scale;
  strip.viewWidth = viewWidth;
  return strip;
}

TEST(StripPlans, TheRulerLabelsEveryFrameAtScaleOneEveryFifthAtFiveAndSecondsFromSixty) {
  const std::vector<StripLabel> one = PlanRulerLabels(Strip(1), 4, 30, 36000);
  ASSERT_GE(one.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(one[i].frame, i);
    EXPECT_EQ(one[i].x, 40 * i);
    EXPECT_EQ(one[i].text, std::to_string(i));
  }
  const std::vector<StripLabel> five = PlanRulerLabels(Strip(5), 4, 30, 36000);
  ASSERT_GE(five.size(), 3u);
  EXPECT_EQ(five[0].frame % 5, 0);
  EXPECT_EQ(five[1].frame - five[0].frame, 5);
  EXPECT_EQ(five[1].x - five[0].x, 40);  // 8 pixels a frame
  const std::vector<StripLabel> sixty = PlanRulerLabels(Strip(60), 4, 30, 360000);
  ASSERT_GE(sixty.size(), 3u);
  EXPECT_EQ(sixty[0].text, "2");  // frame 60: 2 seconds (frame 0 lies before the first slot)
  EXPECT_EQ(sixty[1].text, "4");
  // Frames past the project's last frame are grey.
  const std::vector<StripLabel> shortProject = PlanRulerLabels(Strip(1), 4, 30, 5 * 4);
  EXPECT_FALSE(shortProject[5].grey);
  EXPECT_TRUE(shortProject[6].grey);
  EXPECT_EQ(PlanRulerTicks(Strip(1, 8)).size(), (8u + 120) / 4);
}

TEST(StripPlans, TheTempoStripLabelsBarStartsThatTheTempoGives) {
  const std::vector<StripLabel> standard = PlanTempoLabels(Strip(1, 3000), 4, 120, 1, 36000);
  ASSERT_GE(standard.size(), 2u);
  EXPECT_EQ(standard[0].frame, 15);
  EXPECT_EQ(standard[0].text, "1");
  EXPECT_EQ(standard[1].frame, 30);
  EXPECT_EQ(standard[1].text, "2");
  const std::vector<StripLabel> bars = PlanTempoLabels(Strip(10, 3000), 2, 150, 4, 36000);
  ASSERT_GE(bars.size(), 2u);
  EXPECT_EQ(bars[0].frame, 96);
  EXPECT_EQ(bars[0].text, "1");
  EXPECT_EQ(bars[1].frame, 192);
  // At scale 600 only every twentieth beat counts.
  for (const StripLabel& label : PlanTempoLabels(Strip(600), 4, 120, 1, 3600000))
    EXPECT_EQ(label.frame / 15 % 20, 0) << label.frame;
}

TEST(StripPlans, TheWaveformStartsAtTheMusicStartAndIsEmptyWithoutMusic) {
  std::vector<uint8_t> samples(40000, 128);
  WaveInput input{samples.data(), static_cast<int>(samples.size()), true, 360, 400, 0, 4, 30};
  StripState strip = Strip(1, 8000);
  const std::vector<WavePoint> line = PlanWaveform(strip, input);
  ASSERT_FALSE(line.empty());
  double firstDrawn = -1;
  for (const WavePoint& p : line) {
    if (p.draw) {
      firstDrawn = p.x;
      break;
    }
  }
  // Within one sample step (here about 12 pixels) of the start.
  EXPECT_NEAR(firstDrawn, 3600, 13);
  input.musicLengthSeconds = 0;
  input.musicStartTicks = 0;
  EXPECT_TRUE(PlanWaveform(strip, input).empty());
}

TEST(StripPlans, ThePositionMarkStopsAtTheEndMarkAndTheMappingsAgree) {
  StripState strip = Strip(1);
  strip.endMark = 1000;
  EXPECT_EQ(strip.SetPosition(400), 0);
  EXPECT_EQ(strip.positionMark, 400);
  EXPECT_EQ(strip.SetPosition(1200), 1);
  EXPECT_EQ(strip.positionMark, 1000);
  for (double s : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0}) {
    const int x = StripTimeToPixel(4, 20, s, 24000);
    const int t = StripPixelToTime(4, 20, s, x + 162);
    EXPECT_NEAR(t, 24000, 4 * s / 40 * 4 + 4) << s;
  }
}

}  // namespace
}  // namespace korvel::timeline
