#pragma once
// The thumbnail grid of the content pages: cells of 174 x 117 pixels on a
// column pitch of 189 from a left margin of 14 and a row pitch of 127, as many
// columns as the page width holds at 187.5 pixels each (at least one), and a
// vertical scroll in pixels whose page is one grid row.
#include <optional>

#include "korvel/tabs/shared/side_panel_layout.h"

namespace korvel::tabs {

inline constexpr int kCellWidth = 174;
inline constexpr int kCellHeight = 117;
inline constexpr int kColumnPitch = 189;
inline constexpr int kGridLeft = 14;
inline constexpr int kRowPitch = 127;
inline constexpr double kColumnWidth = 187.5;
inline constexpr int kFirstCellControlId = 30000;  // cell j is control 30000 + j

// trunc((width - inset) / 187.5), at least 1 (a narrow page still has one
// column, so that nothing divides by zero).
int GridColumns(int pageWidth, int inset = 0);

// Cell j at scroll position pos, in page client coordinates.
PanelRect GridCellRect(int cell, int columns, int scrollPos);

// The cell whose rectangle holds (x, y) strictly inside (tops and bottoms above
// the page clamped to 0; cells below the client area skipped), -1 for none.
int GridHitTest(int x, int y, int cellCount, int columns, int scrollPos, int clientHeight);

// The scroll bar of a grid: positions 0..max - page.
struct GridScroll {
  int max = 0;
  int page = kRowPitch;
  int Limit() const { return max - page; }
};
// rows x 127 - client height + 117, at least 0.
GridScroll GridScrollRange(int cellCount, int columns, int clientHeight);
// A position brought into the range: at or above max - page it becomes max -
// page, then at or below 0 it becomes 0.
int ClampGridScroll(const GridScroll& scroll, int pos);

// The wheel: a third of a page per notch (120 units), downwards for negative deltas.
int GridWheelStep(const GridScroll& scroll, int pos, int wheelDelta);
// Wheel deltas gathered into whole notches: high-resolution wheels and
// touchpads send deltas below 120, which one by one would scroll nothing.
class WheelNotches {
 public:
  // The whole notches (in units of 120, signed) that the delta completes; the
  // rest waits for the next delta. A turn the other way drops the rest.
  int Take(int delta);

 private:
  int m_rest = 0;
};

// The 1-based number of the first cell of the top visible row.
int FirstVisibleNumber(int pos, int columns);

// Scrolling so that cell number n (1-based; taken as at most count) starts
// the top row: the new position and first visible number, or none when that
// row is already at the top.
struct ScrollTarget {
  int pos = 0;
  int firstVisible = 1;
};
std::optional<ScrollTarget> ScrollToNumber(const GridScroll& scroll, int n, int count, int firstVisible, int columns);

}  // namespace korvel::tabs
