// The preview's button zones at their edges, the seek mapping both ways
// (a seek lands where the thumb stands, an empty project divides by nothing),
// page clicks and the time display.
#include <gtest/gtest.h>

#include <cstdlib>

#include "korvel/timeline/playback/preview_seek_bar.h"

namespace korvel::timeline {
namespace {

TEST(PreviewSeekBar, EachButtonZoneEndsAtItsRightAndBottomEdge) {
  struct Case {
    int x, y, zone;
  };
  const Case cases[] = {{31, 456, kZonePlayPause}, {99, 525, kZonePlayPause}, {100, 500, -1},
                        {116, 496, kZoneStop},     {155, 535, kZoneStop},     {156, 500, -1},
                        {160, 500, kZoneToStart},  {204, 500, kZoneToEnd},    {248, 500, kZoneLoop},
                        {287, 535, kZoneLoop},     {647, 460, kZoneMovieOutput}, {714, 527, kZoneMovieOutput},
                        {715, 500, -1},            {200, 495, -1},            {0, 0, -1}};
  for (const Case& c : cases) EXPECT_EQ(PreviewButtonZoneAt(c.x, c.y), c.zone) << c.x << "," << c.y;
}

TEST(PreviewSeekBar, ASeekLandsWhereTheThumbStandsAndAnEmptyProjectStaysAtZero) {
  const int length = SeekBarLength(120, 120 * 60);  // a minute after two seconds of lead
  EXPECT_EQ(length, 7320);
  for (int thumb : {0, 1, 2500, 5000, 9999, 10000}) {
    const int position = SeekPositionFromThumb(length, kSeekRangeMax, thumb);
    EXPECT_LE(std::abs(SeekThumbFromPosition(length, kSeekRangeMax, position) - thumb), 1) << thumb;
  }
  EXPECT_EQ(SeekPositionFromThumb(length, kSeekRangeMax, 5000), 3660);
  EXPECT_EQ(SeekPositionFromThumb(length, kSeekRangeMax, 20000), length) << "clamped";
  EXPECT_EQ(SeekThumbFromPosition(length, kSeekRangeMax, 99999), kSeekRangeMax);
  EXPECT_EQ(SeekThumbFromPosition(0, kSeekRangeMax, 50), 0);
  EXPECT_EQ(SeekPositionFromThumb(0, kSeekRangeMax, 50), 0);
}

TEST(PreviewSeekBar, APageClickJumpsToTheClickPoint) {
  EXPECT_EQ(TrackbarValueAtClick(kVolumeRangeMax, 14, 128), 0);
  EXPECT_EQ(TrackbarValueAtClick(kVolumeRangeMax, 64, 128), 50);
  EXPECT_EQ(TrackbarValueAtClick(kVolumeRangeMax, 127, 128), 100);
  EXPECT_EQ(TrackbarValueAtClick(kVolumeRangeMax, 2, 128), 0);
  EXPECT_EQ(TrackbarValueAtClick(kVolumeRangeMax, 10, 20), 0) << "too narrow";
}

TEST(PreviewSeekBar, TheTimeDisplayShowsMinutesAndSecondsOfPositionAndEnd) {
  EXPECT_EQ(FormatPreviewTime(0, 600), "00:00/00:05");
  EXPECT_EQ(FormatPreviewTime(120 * 75, 120 * 3600), "01:15/60:00");
  EXPECT_EQ(FormatPreviewTime(-5, 0), "00:00/00:00");
}

}  // namespace
}  // namespace korvel::timeline
