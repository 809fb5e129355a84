/*
 * Turns zoom indexes into display values and refresh periods, slider codes into clamped values,
 * and a time into the scroll that puts it at a ruler pixel. The centring and keep-visible
 * functions just choose a target pixel and leave the solving to ScrollPlacingTimeAt.
 */
#include "korvel/timeline/panels/timeline_zoom.h"

#include <algorithm>

#include "korvel/timeline/rows/row_geometry.h"

namespace korvel::timeline {

int ZoomValueOf(int index) {
  if (index < 0 || index >= kZoomCount) return 0;
  return kZoomTable[static_cast<std::size_t>(index)].value;
}

int RefreshPeriodOf(int index) {
  if (index < 0 || index >= kZoomCount) return 0;
  return IsFrameZoom(index) ? ZoomValueOf(index) / 10 : 120;
}

int SliderStep(int code, int x, int minimum, int maximum, int page) {
  switch (code) {
    case scroll_code::kLineBack: return std::max(x - 1, minimum);
    case scroll_code::kLineForward: return std::min(x + 1, maximum);
    // The + 1 keeps a page step moving for pages under 10: a page of 5 steps by 1, a page of 100
    // by 11.
    case scroll_code::kPageBack: return std::max(x - page / 10 - 1, minimum);
    case scroll_code::kPageForward: return std::min(x + page / 10 + 1, maximum);
    case scroll_code::kTop: return minimum;
    case scroll_code::kBottom: return maximum;
    default: return x;
  }
}

int ScrollPlacingTimeAt(const RulerView& ruler, int scroll, int mark, int targetViewX) {
  if (ruler.scale <= 0 || ruler.ticksPerFrame <= 0) return scroll;
  const int t = PixelToTime(ruler.ticksPerFrame, scroll, ruler.scale, targetViewX + kRowHeaderWidth);
  // With 4 ticks per frame and scale 1, a target time 20 ticks past the mark lowers the scroll by
  // 20 x 10 / 4 = 50.
  const double moved = scroll - (static_cast<double>(t) - mark) * 10 / ruler.ticksPerFrameReal / ruler.scale;
  return std::max(static_cast<int>(moved), 0);
}

int ScrollCentringMark(const RulerView& ruler, int scroll, int mark) {
  return ScrollPlacingTimeAt(ruler, scroll, mark, ruler.viewWidth / 2);
}

int ScrollKeepingMarkVisible(const RulerView& ruler, int scroll, int mark) {
  if (ruler.scale <= 0 || ruler.ticksPerFrame <= 0) return scroll;
  const RowView view{ruler.ticksPerFrame, scroll, ruler.scale};
  const int px = TicksToViewX(view, mark, true);
  const int right = ruler.viewWidth - kKeepVisibleMargin;
  const int left = kKeepVisibleMargin;
  // In a view narrower than 60 pixels both tests can hold; the right edge wins.
  if (px > right) return ScrollPlacingTimeAt(ruler, scroll, mark, right);
  if (px < left) return ScrollPlacingTimeAt(ruler, scroll, mark, left);
  return scroll;
}

}  // namespace korvel::timeline
