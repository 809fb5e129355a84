/*
 * Checks the arithmetic of waveform points without opening any sound: how many values one point
 * spans, and how the running halving average turns PCM bytes into one byte per point.
 */
#include "korvel/media/waveform_points.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 22050 / 100 is 220.5 and drops to 220. Asking for more points than the rate leaves one frame per
// point, and asking for 0 acts like 1: 44100 x 2 = 88200.
TEST(WaveformStep, is_samples_per_point_times_channels_with_the_rate_as_the_most_points) {
  EXPECT_EQ(korvel::WaveformStep(44100, 2, 100), 882u);
  EXPECT_EQ(korvel::WaveformStep(22050, 1, 100), 220u);
  EXPECT_EQ(korvel::WaveformStep(8000, 1, 16000), 1u);
  EXPECT_EQ(korvel::WaveformStep(48000, 2, 96000), 2u);
  EXPECT_EQ(korvel::WaveformStep(44100, 2, 0), 88200u);
}

TEST(ConvertToWaveformPoints, a_point_the_sound_ends_inside_averages_only_the_samples_present) {
  // 8-bit, 80 values a point; 2.5 points of sound, the last half point at 60.
  std::vector<uint8_t> pcm(200, 200);
  std::fill(pcm.begin() + 160, pcm.end(), uint8_t(60));
  std::vector<uint8_t> points(5, 0);
  // The average restarts for every point. It stops at 199 because (199 + 200) / 2 drops its half.
  korvel::ConvertToWaveformPoints(pcm.data(), pcm.size(), 8, 80, points.data(), 5);
  EXPECT_EQ(points, (std::vector<uint8_t>{199, 199, 60, 0, 0}));

  // 16-bit, 4 values a point; 1.5 points and a stray byte. (0+1000)/2=500,
  // (500+1000)/2=750, 875, 937 -> 937/256+128 = 131; then -1000 twice gives
  // -500, -750 -> -750/256 = -2 -> 126.
  std::vector<uint8_t> wide;
  for (int16_t v : {1000, 1000, 1000, 1000, -1000, -1000}) {
    // Samples are stored low byte first.
    wide.push_back(uint8_t(v));
    wide.push_back(uint8_t(uint16_t(v) >> 8));
  }
  wide.push_back(0x7F);
  std::vector<uint8_t> out(3, 0);
  korvel::ConvertToWaveformPoints(wide.data(), wide.size(), 16, 4, out.data(), 3);
  EXPECT_EQ(out, (std::vector<uint8_t>{131, 126, 0}));
}

TEST(ConvertToWaveformPoints, the_halving_average_follows_the_last_samples_of_each_point) {
  // 8-bit: 128 -> (128+0)/2 = 64 -> (64+255)/2 = 159.
  const uint8_t eight[] = {0, 255};
  uint8_t p = 0;
  korvel::ConvertToWaveformPoints(eight, 2, 8, 2, &p, 1);
  EXPECT_EQ(p, 159);
  // 16-bit extremes stay inside 0..255: -32768 -> -16384 -> -24576 -> -96 + 128.
  const uint8_t low[] = {0x00, 0x80, 0x00, 0x80};
  // The size counts bytes but the step counts values: 4 bytes are two 16-bit values, exactly one
  // point.
  korvel::ConvertToWaveformPoints(low, 4, 16, 2, &p, 1);
  EXPECT_EQ(p, 128 - 96);
}

}  // namespace
