/*
 * Works out the preview window's geometry and the seek bar's conversions in free functions that
 * keep no state between calls. LayOutPreviewWindow places the picture, seek bar and buttons, and
 * PreviewButtonZoneAt finds which of such button rectangles holds a point. The other functions
 * convert between ticks, thumb values and click positions, and write the time text.
 */
#include "korvel/timeline/playback/preview_seek_bar.h"

#include <algorithm>
#include <cstdio>

#include "korvel/timeline/items/time_base.h"

namespace korvel::timeline {

namespace {

// The window's margins around its picture, the seek bar's place beside and
// under it, and the seek bar's size.
constexpr int kPictureX = 15, kPictureY = 9;
constexpr int kSeekBarX = 18, kSeekBarGap = 4;
constexpr int kSeekBarWidth = 617, kSeekBarHeight = 26;
constexpr int kOwnSeekBarY = 419;  // under a picture 406 high
// The least size of the window in its own layout, and the room under its
// seek bar there.
constexpr int kLeastWidth = 730, kLeastHeight = 545;
// The block of buttons right of a lower picture: play and movie output side
// by side, the four small buttons in two pairs under them.
constexpr int kBlockGap = 12, kBlockSpacing = 4, kBlockMargin = 10;

}  // namespace

// Right and bottom edges are exclusive: x 10 with width 20 covers 10 to 29. Where rectangles
// overlap the lowest zone wins, and -1 means no hit.
int PreviewButtonZoneAt(const PreviewButtonRects& rects, int x, int y) {
  for (int zone = 0; zone < kPreviewButtonZones; ++zone) {
    const ZoneRect& r = rects[static_cast<size_t>(zone)];
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return zone;
  }
  return -1;
}

PreviewWindowLayout LayOutPreviewWindow(int pictureWidth, int pictureHeight, int windowHeight) {
  PreviewWindowLayout l;
  // The buttons keep their places under the seek bar, which follows the
  // picture's height.
  const int down = std::max(0, kPictureY + pictureHeight + kSeekBarGap - kOwnSeekBarY);
  const int fullHeight = std::max(kLeastHeight + down, kPictureY + pictureHeight + kPictureY);
  // A window height of 0 or less keeps the full-size layout; a positive one too short for it puts
  // the buttons beside the picture.
  const bool beside = windowHeight > 0 && windowHeight < fullHeight;
  const int room = windowHeight - (kPictureY + kSeekBarGap + kSeekBarHeight + kSeekBarGap);
  // The picture shrinks to the room left but is never enlarged: 720 by 406 in a window 400 high
  // has 357 of room and becomes 633 by 357, the width rounded to nearest.
  const int h = beside ? std::clamp(room, 1, std::max(pictureHeight, 1)) : pictureHeight;
  const int w = beside && h < pictureHeight && pictureHeight > 0
                    ? static_cast<int>((static_cast<long long>(pictureWidth) * h + pictureHeight / 2) / pictureHeight)
                    : pictureWidth;
  l.picture = {kPictureX, kPictureY, w, h};
  l.seekBarX = kSeekBarX;
  l.seekBarY = kPictureY + h + kSeekBarGap;
  const int seekBarBottom = l.seekBarY + kSeekBarHeight;
  if (!beside) {
    std::copy(std::begin(kPreviewButtonRects), std::end(kPreviewButtonRects), l.buttons.begin());
    for (ZoneRect& b : l.buttons) b.y += down;
    l.leastWidth = std::max(kLeastWidth, kPictureX + w + kPictureX);
    l.leastHeight = fullHeight;
    return l;
  }
  const ZoneRect& play = kPreviewButtonRects[kZonePlayPause];
  const ZoneRect& movie = kPreviewButtonRects[kZoneMovieOutput];
  const ZoneRect& small = kPreviewButtonRects[kZoneStop];
  const int left = kPictureX + w + kBlockGap, top = kPictureY;
  l.buttons[kZonePlayPause] = {left, top, play.width, play.height};
  l.buttons[kZoneMovieOutput] = {left + play.width + kBlockSpacing, top + (play.height - movie.height) / 2,
                                 movie.width, movie.height};
  const int pairs = top + play.height + 2 * kBlockSpacing;
  // Centres the two columns of small buttons under the play and movie output row; all four take
  // the stop button's size.
  const int pairX = left + (play.width + kBlockSpacing + movie.width - 2 * small.width - kBlockSpacing) / 2;
  const int zones[4] = {kZoneStop, kZoneToStart, kZoneToEnd, kZoneLoop};
  // The remainder picks the column and the quotient the row: stop and to-start above, to-end and
  // loop below.
  for (int i = 0; i < 4; ++i)
    l.buttons[static_cast<size_t>(zones[i])] = {pairX + (i % 2) * (small.width + kBlockSpacing),
                                                 pairs + (i / 2) * (small.height + kBlockSpacing), small.width,
                                                 small.height};
  int right = 0, bottom = 0;
  for (const ZoneRect& r : l.buttons) {
    right = std::max(right, r.x + r.width);
    bottom = std::max(bottom, r.y + r.height);
  }
  l.leastWidth = std::max({right + kBlockMargin, kSeekBarX + kSeekBarWidth + kPictureX});
  l.leastHeight = std::max(bottom, seekBarBottom) + kSeekBarGap;
  return l;
}

int SeekPositionFromThumb(int lengthTicks, int rangeMax, int p) {
  if (rangeMax <= 0 || lengthTicks <= 0) return 0;
  // Adding 0.5 rounds to the nearest tick: length 1000, range 300 and thumb 100 give 333.
  const int position = static_cast<int>(static_cast<double>(lengthTicks) / rangeMax * p + 0.5);
  return std::clamp(position, 0, lengthTicks);
}

int SeekThumbFromPosition(int lengthTicks, int rangeMax, int positionTicks) {
  if (lengthTicks <= 0) return 0;
  // Held in 64 bits so that the product with rangeMax cannot overflow an int.
  const long long position = std::clamp(positionTicks, 0, lengthTicks);
  return static_cast<int>(position * rangeMax / lengthTicks);
}

// The usable track leaves out 14 at each end: with range 100 and width 228, a click at 114 gives
// 50. Clicks beyond the track clamp to its ends.
int TrackbarValueAtClick(int rangeMax, int cursorX, int clientWidth) {
  if (clientWidth <= 28) return 0;
  return std::clamp(rangeMax * (cursorX - 14) / (clientWidth - 28), 0, rangeMax);
}

std::string FormatPreviewTime(int positionTicks, int lengthTicks) {
  // Seconds are cut, not rounded, and minutes never roll over into hours: 3700 seconds show as
  // 61:40.
  const int p = std::max(0, positionTicks) / kTicksPerSecond;
  const int l = std::max(0, lengthTicks) / kTicksPerSecond;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d/%02d:%02d", p / 60, p % 60, l / 60, l % 60);
  return text;
}

}  // namespace korvel::timeline
