// The preset and special lists of body subpages 3 and 4: buttons shown in the
// row elements 313..319 beside a scroll bar.
#include <algorithm>

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/part_list.h"
#include "pindle/rules/rules_limits.h"
#include "pindle/rules/screen_pages.h"

namespace EditScreen {
namespace {

constexpr int kScrollFrame = 30, kScrollThumb = 33, kScrollGrip = 34;

struct PresetList {
  int rows, visibleRows, highestFirstRow;
  int cells[8];  // state-1 cell of each row, -1 for a row without cells
};
// The specials list reports that it can scroll (7 rows, 6 shown) but never
// does: its seventh row has no button.
constexpr PresetList kPresets = {8, 7, 1, {236, 239, 242, 245, 248, 251, 254, 257}};
constexpr PresetList kSpecials = {7, 6, 0, {260, 266, 269, 272, 275, 278, -1, -1}};

bool OnSpecials() { return State().bodySubpage == 4; }
const PresetList& CurrentList() { return OnSpecials() ? kSpecials : kPresets; }
int& FirstRow() { return OnSpecials() ? State().specialFirstRow : State().presetFirstRow; }

int AbsX(int id) {
  const ScreenElement* e = Element(id);
  return e ? e->absX : 0;
}
int AbsY(int id) {
  const ScreenElement* e = Element(id);
  return e ? e->absY : 0;
}

}  // namespace

int PresetRowCell(int row) {
  const PresetList& l = CurrentList();
  return row >= 0 && row < l.rows ? l.cells[row] : -1;
}

void LayoutPresetRows() {
  const PresetList& l = CurrentList();
  const int first = FirstRow();
  ShowScrollBar(l.rows, first, l.visibleRows);
  SetElementState(42, 0);
  for (int j = 0; j < l.visibleRows; ++j) {
    const int n = PresetRowCell(first + j);
    if (n < 0) continue;
    SetElementCells(kFirstPresetRow + j, n, n + 2, n + 1);
    SetElementState(kFirstPresetRow + j, 1);
  }
}

void DragPresetThumb(int y) {
  const PresetList& l = CurrentList();
  const int m = l.highestFirstRow;
  auto top = [&](int p) { return GetScrollThumbGeometry(p, l.rows, l.visibleRows).y; };
  y = std::clamp(y, top(0), top(m));
  int p = m;
  for (int i = 0; i < m; ++i) {
    if (top(i) <= y && y < top(i + 1)) {
      p = i;
      break;
    }
  }
  SetElementState(kScrollFrame, 1);
  SetElementState(kScrollThumb, 1);
  if (p != FirstRow()) {
    FirstRow() = p;
    LayoutPresetRows();
    SetElementState(kScrollGrip, 3);
    return;
  }
  // Within the row's band the thumb follows the pointer; the list stays.
  if (ScreenElement* thumb = Element(kScrollThumb)) thumb->absY = y;
  SetScrollThumbPosition(AbsX(kScrollThumb), y);
  SetElementState(kScrollGrip, 3);
  const int layer = State().currentLayer;
  const ScrollThumbGeometry g = GetScrollThumbGeometry(FirstRow(), l.rows, l.visibleRows);
  PaintElementRect(layer, kScrollFrame, 390, AbsX(kScrollFrame) + 1, AbsY(kScrollFrame) + 19, 17);
  if (g.length != 0) PaintElementRect(layer, kScrollGrip, g.length, g.x - 8, y, 17);
}

}  // namespace EditScreen
