/*
 * Places thumbnail cells in a scrolling grid, finds the cell under a point and works out scroll
 * positions. Hit testing goes through the same rectangles as the layout, so both must be given the
 * same column count and scroll position. Positions computed for the wheel or a typed number pass
 * through ClampGridScroll. Cells count from 0, but the numbers shown to the user count from 1.
 */
#include "korvel/tabs/shared/thumbnail_grid.h"

#include <algorithm>

namespace korvel::tabs {

int GridColumns(int pageWidth, int inset) {
  return std::max(1, static_cast<int>((pageWidth - inset) / kColumnWidth));
}

PanelRect GridCellRect(int cell, int columns, int scrollPos) {
  columns = std::max(1, columns);
  // Cells fill row by row: with 3 columns, cell 7 is in column 1 of row 2.
  return {kGridLeft + kColumnPitch * (cell % columns), (cell / columns) * kRowPitch - scrollPos, kCellWidth,
          kCellHeight};
}

int GridHitTest(int x, int y, int cellCount, int columns, int scrollPos, int clientHeight) {
  for (int j = 0; j < cellCount; ++j) {
    const PanelRect r = GridCellRect(j, columns, scrollPos);
    // Clamping to 0 leaves a half-hidden cell only its part in sight; a cell wholly above gets top
    // and bottom 0 and cannot match.
    const int top = std::max(0, r.y);
    const int bottom = std::max(0, r.y + r.height);
    if (top > clientHeight) continue;
    if (top < y && y < bottom && r.x < x && x < r.x + r.width) return j;
  }
  return -1;
}

GridScroll GridScrollRange(int cellCount, int columns, int clientHeight) {
  columns = std::max(1, columns);
  // Rounds up for a partly filled last row: 7 cells in 3 columns make 3 rows.
  const int rows = cellCount / columns + (cellCount % columns ? 1 : 0);
  GridScroll s;
  s.max = std::max(0, rows * kRowPitch - clientHeight + kCellHeight);
  return s;
}

int ClampGridScroll(const GridScroll& scroll, int pos) {
  if (pos >= scroll.Limit()) pos = scroll.Limit();
  // Testing 0 last makes it win should the limit be negative.
  if (pos <= 0) pos = 0;
  return pos;
}

int GridWheelStep(const GridScroll& scroll, int pos, int wheelDelta) {
  // The division drops anything short of a full 120, so small deltas have to be gathered by
  // WheelNotches first. A positive delta moves towards the top.
  return ClampGridScroll(scroll, pos + (scroll.page / 3) * (-(wheelDelta / 120)));
}

int WheelNotches::Take(int delta) {
  // Turning back drops the remainder. Deltas of 50, 50, 50 return 0, 0, 120 and leave 30; a
  // following -50 starts again from 0.
  if ((delta > 0 && m_rest < 0) || (delta < 0 && m_rest > 0)) m_rest = 0;
  m_rest += delta;
  const int notches = m_rest / 120;
  m_rest -= notches * 120;
  return notches * 120;
}

// Dividing first gives the whole row: two row pitches down with 3 columns, the result is 7.
int FirstVisibleNumber(int pos, int columns) { return pos / kRowPitch * std::max(1, columns) + 1; }

std::optional<ScrollTarget> ScrollToNumber(const GridScroll& scroll, int n, int count, int firstVisible, int columns) {
  columns = std::max(1, columns);
  n = std::min(n, count);
  if (n < 1) return std::nullopt;
  // No scrolling when both numbers share a row. With 3 columns, firstVisible 1 is row 0 and n 8 is
  // row 2, so the target is twice scroll.page before clamping.
  if ((firstVisible - 1) / columns == (n - 1) / columns) return std::nullopt;
  return ScrollTarget{ClampGridScroll(scroll, (n - 1) / columns * scroll.page), n};
}

}  // namespace korvel::tabs
