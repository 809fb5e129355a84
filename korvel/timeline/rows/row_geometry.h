#pragma once
// The one mapping between time and pixels on a timeline row, and where the
// things a row shows land in its drawing window. A row's client area has the
// 162-pixel header at x 0..161 and the drawing window from x 162 on; the row
// image is painted in drawing-window coordinates (x 0 is row x 162). Time is in
// ticks of 1/120 s, f ticks make a frame; the scroll is in tenths of a frame at
// scale 1 (4 pixels each); the scale is frames per 40 pixels.
//
// Every result is truncated toward zero, as the row's painting, hit tests and
// mouse editing all expect; a value beyond the int range saturates.
#include <cstdint>

namespace korvel::timeline {

inline constexpr int kRowHeaderWidth = 162;
inline constexpr int kPixelsPerFrame = 40;      // at scale 1
inline constexpr int kPixelsPerScrollUnit = 4;  // a tenth of a frame at scale 1
inline constexpr int kItemStripHeight = 43;     // items and overlays
inline constexpr int kGridLineBottom = 50;      // grid lines run past the strip, clipped by the window
// The row image's painted width is the drawing window's client width plus
// this margin (the grid and the numbers are planned that far).
inline constexpr int kRowImageExtraWidth = 120;
// The image shown on the drawing window is this much wider than its client area.
inline constexpr int kRowBitmapExtraWidth = 24;

// What the mapping of one row depends on.
struct RowView {
  int ticksPerFrame = 4;
  int scroll = 0;      // tenths of a frame at scale 1
  double scale = 1.0;  // frames per 40 pixels
  int endMark = 0;     // project end in tenths of a frame; its frame is endMark / 10
  int clientWidth = 0; // the drawing window's client width
  int ImageWidth() const { return clientWidth + kRowImageExtraWidth; }
  int EndFrame() const { return endMark / 10; }
};

// The tick under row x: truncate(f x ((c / 10 + (x - 162) / 40) x s)), with
// real divisions. f must be positive.
int PixelToTime(int ticksPerFrame, int scroll, double scale, int rowX);
// (v x 40 - c x 4 x s) / s, divided by f with the ticks flag: a frame index
// (ticks false) to a drawing-window x, or, with scroll 0 and ticks true, a
// tick length to a pixel width. A scale that is not positive gives 0.
double TimeToPixelReal(int ticksPerFrame, int scroll, double scale, double value, bool ticks);
int TimeToPixel(int ticksPerFrame, int scroll, double scale, double value, bool ticks);
// TimeToPixel with the view's own scroll, f and scale: a tick position t
// maps to t x 40 / (s x f) - 4 x c in drawing-window coordinates.
int TicksToViewX(const RowView& view, double t, bool ticks);

// A span of the drawing window: where an item, a blend zone, a fade band or
// the range is drawn, after clipping at the left edge.
struct ViewSpan {
  int x = 0;
  int width = 0;
  int clip = 0;  // pixels of the span that lie left of the view
  bool visible = false;
};

// The item box of an item whose plain start and visible length are given in
// ticks: left by the start frame plus the pixel width of the start's
// remainder within its frame, width the length in pixels rounded up. A box
// that starts left of the view begins at 0, narrower by the clipped amount; a
// box wider than the window is window-wide (at least 1). Invisible when it
// starts right of the window or its width is negative.
ViewSpan PlaceItemBox(const RowView& view, int plainStart, int length);

// A span from x over width pixels, clipped at the left edge and limited to
// limit pixels; visible when x <= the client width and the width is positive.
ViewSpan ClipSpan(const RowView& view, int x, int width, int limit);

// A picture drawn at (x, y), width x height of it from source x (a 1-pixel
// slice of a badge, for one), with pure red transparent.
struct PicturePlacement {
  int id = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int sourceX = 0;
  bool operator==(const PicturePlacement&) const = default;
};

// The fade band between two ticks.
ViewSpan PlaceFadeRegion(const RowView& view, int start, int end);
// The marked range between two ticks (in either order), limited to the
// client width - 8.
ViewSpan PlaceRange(const RowView& view, int a, int b);
// The x of the current-position line.
inline int PositionLineX(const RowView& view, int position) { return TicksToViewX(view, position, true); }

}  // namespace korvel::timeline
