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
  const PreviewButtonRects own = LayOutPreviewWindow(720, 406, 0).buttons;
  for (const Case& c : cases) EXPECT_EQ(PreviewButtonZoneAt(own, c.x, c.y), c.zone) << c.x << "," << c.y;
}

bool Overlap(const ZoneRect& a, const ZoneRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// A window as high as the picture over the buttons needs keeps the buttons'
// own places; a lower one puts them in a block right of the picture, the
// picture scaled down in proportion where it is too high as well. Nothing
// overlaps and all fits the window's least size, which fits the window.
TEST(PreviewSeekBar, ALowPreviewWindowPutsItsButtonsBesideAPictureScaledToFit) {
  struct Case {
    int windowHeight;
    int pictureWidth, pictureHeight;
    bool beside;
  };
  const Case cases[] = {{0, 720, 406, false},   {545, 720, 406, false}, {900, 720, 406, false},
                        {500, 720, 406, true},  {322, 495, 279, true},  {274, 410, 231, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windowHeight);
    const PreviewWindowLayout l = LayOutPreviewWindow(720, 406, c.windowHeight);
    EXPECT_EQ(l.picture.width, c.pictureWidth);
    EXPECT_EQ(l.picture.height, c.pictureHeight);
    const ZoneRect seekBar{l.seekBarX, l.seekBarY, 617, 26};
    EXPECT_FALSE(Overlap(seekBar, l.picture));
    for (int zone = 0; zone < kPreviewButtonZones; ++zone) {
      const ZoneRect& b = l.buttons[static_cast<size_t>(zone)];
      EXPECT_EQ(b.x > l.picture.x + l.picture.width, c.beside) << zone;
      EXPECT_FALSE(Overlap(b, l.picture) || Overlap(b, seekBar)) << zone;
      EXPECT_LE(b.x + b.width, l.leastWidth) << zone;
      EXPECT_LE(b.y + b.height, l.leastHeight) << zone;
      for (int other = zone + 1; other < kPreviewButtonZones; ++other)
        EXPECT_FALSE(Overlap(b, l.buttons[static_cast<size_t>(other)])) << zone << " and " << other;
    }
    EXPECT_LE(seekBar.y + seekBar.height, l.leastHeight);
    if (c.beside) {
      EXPECT_LE(l.leastHeight, c.windowHeight);
    }
  }
}

TEST(PreviewSeekBar, ASeekLandsWhereTheThumbStandsAndAnEmptyProjectStaysAtZero) {
  const int length = 120 + 120 * 60;  // the project's end: a minute after a second of lead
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
