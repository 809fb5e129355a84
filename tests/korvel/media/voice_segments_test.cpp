/*
 * Checks how mouth segments are made from a voice waveform, how the mouth gain follows from its
 * peak, and how both are released. The waveform and the segment table are global: a test installs
 * a patterned waveform, generates, and reads the table back through its getter. Frame rate and
 * music start come from a recording host, which must be alive while segments are generated or
 * released. Each test that fills the global data releases it at the end, so the next one starts
 * empty.
 */
#include "korvel/media/voice_segments.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "korvel/media/kana_mouth_shape.h"
#include "tests/korvel/media/recording_host.h"

namespace {

using lipsynctest::RecordingHost;

// Installs a voice waveform of n points made from the pattern.
void SetWaveform(int32_t n, uint8_t base = 128) {
  // The buffer is allocated with malloc and not freed here, because SetVoiceWaveform takes it
  // over.
  auto* points = static_cast<uint8_t*>(std::malloc(size_t(n)));
  // With the default base the values run from 128 to 187 in a fixed pattern, so repeated runs see
  // the same waveform.
  for (int32_t i = 0; i < n; ++i) points[i] = uint8_t(base + (i * 37) % 60);
  korvel::SetVoiceWaveform(points, n);
}

std::vector<VoiceSegment> Table() {
  const VoiceSegmentTable* t = GetVoiceSegmentTable();
  // A copy is needed, as the next generation replaces the table this one came from.
  return std::vector<VoiceSegment>(t->segments, t->segments + t->count);
}

TEST(GenerateRandomVoiceSegments, writes_non_overlapping_segments_of_2_to_7_frames_from_the_bgm_start) {
  RecordingHost host;
  host.bgmStartTicks = 400;  // frame 100 at 4 ticks per frame
  SetWaveform(1000);
  GenerateRandomVoiceSegments();
  const std::vector<VoiceSegment> segments = Table();
  // The table has room for every candidate, so its count is larger than the number of segments
  // really written.
  ASSERT_EQ(segments.size(), 200u);  // (1000 / 100) x 20

  size_t written = 0;
  while (written < segments.size() && segments[written].active) ++written;
  EXPECT_GT(written, 20u);
  EXPECT_LT(written, 90u);
  // Starting at the music's first frame makes the first check cover the offset. After that each
  // segment may touch the end of the one before but not overlap it.
  int32_t end = 100;
  for (size_t i = 0; i < written; ++i) {
    const VoiceSegment& s = segments[i];
    EXPECT_GE(s.startFrame, end) << i;
    EXPECT_GE(s.lengthFrames, 2) << i;
    EXPECT_LE(s.lengthFrames, 7) << i;
    EXPECT_EQ(s.level, 1.0f);
    EXPECT_EQ(s.mouthShape, kMouthA);
    end = s.startFrame + s.lengthFrames;
  }
  // Active segments fill the front of the table and the rest is zeroed, so the first inactive
  // entry marks the end.
  for (size_t i = written; i < segments.size(); ++i) {
    const VoiceSegment& s = segments[i];
    EXPECT_TRUE(s.startFrame == 0 && s.lengthFrames == 0 && s.level == 0.0f && s.active == 0) << i;
  }

  // The same waveform gives the same segments.
  GenerateRandomVoiceSegments();
  const std::vector<VoiceSegment> again = Table();
  ASSERT_EQ(again.size(), segments.size());
  for (size_t i = 0; i < segments.size(); ++i) {
    EXPECT_EQ(again[i].startFrame, segments[i].startFrame);
    EXPECT_EQ(again[i].lengthFrames, segments[i].lengthFrames);
    EXPECT_EQ(again[i].active, segments[i].active);
  }
  ReleaseVoiceData();
}

TEST(GenerateRandomVoiceSegments, counts_twenty_candidates_per_whole_second_and_does_nothing_without_a_waveform) {
  RecordingHost host;
  ReleaseVoiceData();
  korvel::AllocateVoiceSegments(3);
  GenerateRandomVoiceSegments();
  // Without a waveform the three entries allocated above stay as they were.
  EXPECT_EQ(GetVoiceSegmentTable()->count, 3);

  SetWaveform(250);
  GenerateRandomVoiceSegments();
  // 250 points hold two whole seconds, so 2 x 20 = 40. The 99 points below hold none, and the
  // table is emptied rather than left at 40.
  EXPECT_EQ(GetVoiceSegmentTable()->count, 40);
  SetWaveform(99);
  GenerateRandomVoiceSegments();
  EXPECT_EQ(GetVoiceSegmentTable()->count, 0);
  ReleaseVoiceData();
}

TEST(VoiceWaveformGain, maps_the_peak_to_a_full_mouth_and_leaves_a_silent_voice_at_gain_1) {
  const uint8_t peak64[] = {128, 150, 64, 130};
  const uint8_t peakBelow[] = {128, 96, 128};
  const uint8_t silent[] = {128, 128, 128};
  // The gain is 128 over the largest distance from 128, in either direction: 64 lies 64 below,
  // further than 150 lies above, so 128 / 64 = 2. In the next case 96 lies 32 below, which gives
  // 4.
  EXPECT_DOUBLE_EQ(korvel::VoiceWaveformGain(peak64, 4), 2.0);
  EXPECT_DOUBLE_EQ(korvel::VoiceWaveformGain(peakBelow, 3), 4.0);
  EXPECT_DOUBLE_EQ(korvel::VoiceWaveformGain(silent, 3), 1.0);
  EXPECT_DOUBLE_EQ(korvel::VoiceWaveformGain(nullptr, 0), 1.0);
}

TEST(ReleaseVoiceData, frees_the_waveform_and_segments_and_marks_the_voice_absent) {
  RecordingHost host;
  SetWaveform(300);
  korvel::SetVoiceLoaded(true);
  GenerateRandomVoiceSegments();
  EXPECT_EQ(IsVoiceDataAbsent(), 0);
  // Earlier steps may have cleared the lists already, so only the increase is checked.
  const int clearsBefore = host.clears;

  ReleaseVoiceData();
  // Starting at -1 shows that the getter writes a length of 0 even when there is no waveform.
  int32_t length = -1;
  EXPECT_EQ(GetVoiceWaveform(&length), nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(GetVoiceSegmentTable()->count, 0);
  EXPECT_EQ(GetVoiceSegmentTable()->segments, nullptr);
  EXPECT_EQ(IsVoiceDataAbsent(), 1);
  EXPECT_GT(host.clears, clearsBefore);
}

}  // namespace
