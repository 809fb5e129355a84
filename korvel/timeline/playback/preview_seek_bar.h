#pragma once
// The preview window's arithmetic without widgets: the six picture buttons'
// zones, the seek trackbar's mapping between its thumb and a position in
// ticks, a page click that jumps to the click point, and the time display.
#include <array>
#include <string>

namespace korvel::timeline {

// The picture buttons by zone.
enum PreviewButtonZone : int {
  kZonePlayPause = 0,
  kZoneStop = 1,
  kZoneToStart = 2,
  kZoneToEnd = 3,
  kZoneLoop = 4,
  kZoneMovieOutput = 5,
  kPreviewButtonZones = 6,
};

struct ZoneRect {
  int x, y, width, height;
};
// The buttons' places in the preview's client area (pixels).
inline constexpr ZoneRect kPreviewButtonRects[kPreviewButtonZones] = {
    {31, 456, 69, 70}, {116, 496, 40, 40}, {160, 496, 40, 40},
    {204, 496, 40, 40}, {248, 496, 40, 40}, {647, 460, 68, 68},
};

inline constexpr int kSeekRangeMax = 10000;
inline constexpr int kSeekPageSize = 5;
inline constexpr int kVolumeRangeMax = 100;
inline constexpr int kVolumePageSize = 10;
inline constexpr int kSeekRefreshMilliseconds = 500;

using PreviewButtonRects = std::array<ZoneRect, kPreviewButtonZones>;

// The zone of the rectangles under a client point (right and bottom edges
// outside); -1 none.
int PreviewButtonZoneAt(const PreviewButtonRects& rects, int x, int y);

// The preview window laid out for its picture's size and the height the
// window has (0: as much as it needs): the picture at the window's top left
// margin with the seek bar under it, and the buttons in their own places
// under the seek bar; in a window too low for that, the buttons in a block
// right of the picture, and the picture scaled down, its sides in
// proportion, where it is too high for the window as well. With the least
// size the window needs for that.
struct PreviewWindowLayout {
  ZoneRect picture;
  int seekBarX = 0, seekBarY = 0;
  PreviewButtonRects buttons{};
  int leastWidth = 0, leastHeight = 0;
};
PreviewWindowLayout LayOutPreviewWindow(int pictureWidth, int pictureHeight, int windowHeight);

// The position of thumb p: (int)(length / range x p + 0.5) clamped to
// 0..length; 0 for an empty range.
int SeekPositionFromThumb(int lengthTicks, int rangeMax, int p);
// The thumb of a position clamped to 0..length; 0 for an empty length.
int SeekThumbFromPosition(int lengthTicks, int rangeMax, int positionTicks);
// A page click on a trackbar jumps to the click: range x (x - 14) / (width -
// 28), clamped to the range; 0 when the bar is too narrow.
int TrackbarValueAtClick(int rangeMax, int cursorX, int clientWidth);
// "mm:ss/mm:ss" of the position and the length, at 120 ticks a second.
std::string FormatPreviewTime(int positionTicks, int lengthTicks);

}  // namespace korvel::timeline
