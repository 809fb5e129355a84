/*
 * Turns ticks and frame indexes into drawing-window pixels and back, and cuts spans to what the
 * window can show. The placing functions take a left edge and a width from the conversions and
 * clip last; fades and ranges share ClipSpan, while an item box has its own width limit and
 * visibility test. Results depend on the arguments alone, so the calls need no order.
 */
#include "korvel/timeline/rows/row_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvel::timeline {

namespace {

int Truncate(double value) {
  // NaN is caught first because std::clamp would let it through; the clamp precedes the cast
  // because converting an out-of-range double to int is undefined.
  if (std::isnan(value)) return 0;
  constexpr double kMax = std::numeric_limits<int>::max();
  constexpr double kMin = std::numeric_limits<int>::min();
  return static_cast<int>(std::clamp(std::trunc(value), kMin, kMax));
}

}  // namespace

int PixelToTime(int ticksPerFrame, int scroll, double scale, int rowX) {
  const double frames = (scroll / 10.0 + (rowX - kRowHeaderWidth) / static_cast<double>(kPixelsPerFrame)) * scale;
  return Truncate(ticksPerFrame * frames);
}

double TimeToPixelReal(int ticksPerFrame, int scroll, double scale, double value, bool ticks) {
  if (!(scale > 0)) return 0;
  const double x = (value * kPixelsPerFrame - scroll * kPixelsPerScrollUnit * scale) / scale;
  return ticks && ticksPerFrame > 0 ? x / ticksPerFrame : x;
}

int TimeToPixel(int ticksPerFrame, int scroll, double scale, double value, bool ticks) {
  return Truncate(TimeToPixelReal(ticksPerFrame, scroll, scale, value, ticks));
}

int TicksToViewX(const RowView& view, double t, bool ticks) {
  if (!(view.scale > 0)) return 0;
  // The scroll is scaled to ticks, so that the flag divides both terms.
  const double x =
      (t * kPixelsPerFrame - view.scroll * kPixelsPerScrollUnit * view.scale * view.ticksPerFrame) / view.scale;
  return Truncate(ticks && view.ticksPerFrame > 0 ? x / view.ticksPerFrame : x);
}

ViewSpan PlaceItemBox(const RowView& view, int plainStart, int length) {
  const int f = std::max(view.ticksPerFrame, 1);
  // Whole frames and the remainder are truncated separately, so a box can start a pixel left of
  // TicksToViewX: with f 4, scale 3 and scroll 0, tick 10 gives 26 + 6 = 32, not 33.
  int x = TimeToPixel(f, view.scroll, view.scale, plainStart / f, false);
  const int remainder = plainStart % f;
  if (remainder != 0) x += TimeToPixel(f, 0, view.scale, remainder, true);
  int width = Truncate(std::ceil(TimeToPixelReal(f, 0, view.scale, length, true)));
  ViewSpan span;
  if (x < 0) {
    span.clip = -x;
    width += x;
    x = 0;
  }
  if (view.clientWidth < width) width = std::max(view.clientWidth, 1);
  span.x = x;
  span.width = width;
  span.visible = x <= view.clientWidth && width >= 0;
  return span;
}

ViewSpan ClipSpan(const RowView& view, int x, int width, int limit) {
  ViewSpan span;
  if (x < 0) {
    span.clip = -x;
    width += x;
    x = 0;
  }
  span.x = x;
  span.width = std::min(width, limit);
  span.visible = x <= view.clientWidth && span.width > 0;
  return span;
}

ViewSpan PlaceFadeRegion(const RowView& view, int start, int end) {
  const int x = TicksToViewX(view, start, true);
  // The width is the difference of two truncated edges, so the band ends on the pixel of its end
  // tick; an end before the start gives a negative width and an invisible band.
  return ClipSpan(view, x, TicksToViewX(view, end, true) - x, view.clientWidth);
}

ViewSpan PlaceRange(const RowView& view, int a, int b) {
  const int low = std::min(a, b);
  // Widened to double before subtracting, so that ends far apart cannot overflow an int.
  const double distance = std::abs(static_cast<double>(b) - a);
  const int x = TicksToViewX(view, low, true);
  return ClipSpan(view, x, TimeToPixel(view.ticksPerFrame, 0, view.scale, distance, true), view.clientWidth - 8);
}

}  // namespace korvel::timeline
