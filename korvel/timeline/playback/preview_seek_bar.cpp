#include "korvel/timeline/playback/preview_seek_bar.h"

#include <algorithm>
#include <cstdio>

#include "korvel/timeline/items/time_base.h"

namespace korvel::timeline {

int PreviewButtonZoneAt(int x, int y) {
  for (int zone = 0; zone < kPreviewButtonZones; ++zone) {
    const ZoneRect& r = kPreviewButtonRects[zone];
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return zone;
  }
  return -1;
}

int SeekBarLength(int projectStartTicks, int projectLengthTicks) {
  return std::max(0, projectStartTicks + projectLengthTicks);
}

int SeekPositionFromThumb(int lengthTicks, int rangeMax, int p) {
  if (rangeMax <= 0 || lengthTicks <= 0) return 0;
  const int position = static_cast<int>(static_cast<double>(lengthTicks) / rangeMax * p + 0.5);
  return std::clamp(position, 0, lengthTicks);
}

int SeekThumbFromPosition(int lengthTicks, int rangeMax, int positionTicks) {
  if (lengthTicks <= 0) return 0;
  const long long position = std::clamp(positionTicks, 0, lengthTicks);
  return static_cast<int>(position * rangeMax / lengthTicks);
}

int TrackbarValueAtClick(int rangeMax, int cursorX, int clientWidth) {
  if (clientWidth <= 28) return 0;
  return std::clamp(rangeMax * (cursorX - 14) / (clientWidth - 28), 0, rangeMax);
}

std::string FormatPreviewTime(int positionTicks, int lengthTicks) {
  const int p = std::max(0, positionTicks) / kTicksPerSecond;
  const int l = std::max(0, lengthTicks) / kTicksPerSecond;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d/%02d:%02d", p / 60, p % 60, l / 60, l % 60);
  return text;
}

}  // namespace korvel::timeline
