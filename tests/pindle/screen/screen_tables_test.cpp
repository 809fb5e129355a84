// The element and cell tables as data: ids, parents, the fixed cell sizes, and
// the placement of the hit shapes of cells drawn from the other sheets.
#include <gtest/gtest.h>

#include <set>

#include "editors/edit_screen/screen_element.h"
#include "pindle/screen/pindle_screen.h"
#include "pindle/screen/ui_cell_table.h"

namespace {

// True when c keeps at least `margin` units from all four edges of `area`; a gap of exactly
// `margin` passes.
bool Inside(const UiCell& c, const UiCell& area, int margin) {
  return c.x >= area.x + margin && c.y >= area.y + margin && c.x + c.w <= area.x + area.w - margin &&
         c.y + c.h <= area.y + area.h - margin;
}

TEST(ElementTable, HoldsEveryIdOnceInOrderWithParentsBeforeChildren) {
  const ElementTable& t = InitialElementTable();
  for (int i = 0; i < kElementCount; ++i) {
    EXPECT_EQ(t[i].id, i);
    // A parent below its child's own index rules out cycles and lets one forward pass handle
    // parents before their children. Element 0 can therefore only have parent -1.
    EXPECT_LT(t[i].parent, i);
    EXPECT_GE(t[i].parent, -1);
    EXPECT_EQ(t[i].initialCell, -1);
    EXPECT_EQ(t[i].state, 0);
    EXPECT_EQ(t[i].absX, -1);
  }
  // The sentinel is not a usable element: its id is 320, but its parent, position and first cell
  // are -1.
  const ScreenElement& s = t[kSentinelId];
  EXPECT_EQ(s.id, 320);
  EXPECT_EQ(s.parent, -1);
  EXPECT_EQ(s.x, -1);
  EXPECT_EQ(s.cell[0], -1);
}

TEST(ElementTable, RowsNameTheCellsOfTheirLooks) {
  const ElementTable& t = InitialElementTable();
  struct Row {
    int id, parent, x, y, c0, c1, c2, c3;
  };
  // A sample of rows in the order id, parent, x, y, then the four cell slots. Some rows repeat one
  // cell in all the slots, others end in -1, and both forms must be kept exactly.
  const Row rows[] = {
      {0, -1, 74, 626, 31, 35, 33, -1},      {5, -1, 612, 86, 0, 0, 0, 0},       {13, 5, 171, 494, 12, 12, 12, 12},
      {29, 13, 0, 0, 13, 13, 13, 13},        {21, 13, 0, 0, 14, 14, 14, 14},     {33, 30, 9, 23, 2, 2, 2, -1},
      {80, 79, 0, 0, 156, 157, 158, -1},     {79, 43, 8, 28, 30, 30, 30, 30},    {83, 43, 215, 29, 138, 138, 138, -1},
      {98, 44, 215, 82, 138, 138, 138, -1},  {89, 86, 0, 0, 151, 150, 149, -1},  {67, 65, 0, 0, 75, 76, -1, -1},
      {210, 204, 0, 120, 160, 160, 160, 160}, {216, 210, 0, 60, 161, 161, 161, 161}, {177, 174, 195, 29, 138, 138, 138, -1},
      {261, 258, 0, 0, 178, 179, -1, -1},    {293, 258, 0, 123, 177, 177, 177, 165}, {302, 299, 0, 0, 148, 153, 154, -1},
      {279, 246, 249, 18, 191, 193, 192, -1}, {284, 43, 249, 18, 191, 193, 192, -1}, {319, 5, 25, 527, 254, 256, 255, -1},
      {257, 5, 288, 123, 182, 184, 183, -1}, {76, 5, 261, 123, 53, 57, 51, -1},  {72, 5, 276, 123, 59, 61, 67, -1},
  };
  for (const Row& r : rows) {
    // Indexing by id works because the test above holds each id equal to its position.
    const ScreenElement& e = t[r.id];
    EXPECT_EQ(e.parent, r.parent) << r.id;
    EXPECT_EQ(e.x, r.x) << r.id;
    EXPECT_EQ(e.y, r.y) << r.id;
    EXPECT_EQ(e.cell[0], r.c0) << r.id;
    EXPECT_EQ(e.cell[1], r.c1) << r.id;
    EXPECT_EQ(e.cell[2], r.c2) << r.id;
    EXPECT_EQ(e.cell[3], r.c3) << r.id;
  }
}

TEST(CellTable, NumbersFollowPositionsAndFixedCellsHaveTheirSizes) {
  for (int i = 0; i < kUiCellCount; ++i) {
    EXPECT_EQ(kUiCells[i].number, i);
    // Sheets change at fixed cell numbers: 0 to 158 are on sheet 1, 159 to 235 on sheet 40, and
    // the rest on sheet 41. Inserting a cell in the middle would shift these limits.
    EXPECT_EQ(kUiCells[i].sheet, i < 159 ? 1 : (i < 236 ? 40 : 41)) << i;
    // The right and bottom edges are exclusive, so a cell may end exactly at the sheet size.
    EXPECT_LE(kUiCells[i].x + kUiCells[i].w, kSheetLogicalSize) << i;
    EXPECT_LE(kUiCells[i].y + kUiCells[i].h, kSheetLogicalSize) << i;
  }
  // One extra entry follows the counted cells and ends the table with number -1.
  EXPECT_EQ(kUiCells[kUiCellCount].number, -1);
  struct Size {
    int first, last, w, h;
  };
  // Both ends of a range are included; cells in no range, such as 263 to 265, have no size checked
  // here.
  const Size sizes[] = {{0, 0, 366, 625},   {1, 1, 19, 428},     {2, 2, 1, 383},    {12, 14, 137, 101},
                        {96, 125, 20, 20},  {126, 131, 17, 17},  {132, 134, 13, 13}, {137, 146, 10, 15},
                        {147, 158, 8, 18},  {236, 262, 283, 50}, {266, 280, 283, 50}};
  for (const Size& s : sizes)
    for (int c = s.first; c <= s.last; ++c) {
      EXPECT_EQ(kUiCells[c].w, s.w) << c;
      EXPECT_EQ(kUiCells[c].h, s.h) << c;
    }
}

TEST(CellTable, SheetACellsDoNotOverlap) {
  for (int a = 0; a < 159; ++a)
    for (int b = a + 1; b < 159; ++b) {
      const UiCell &p = kUiCells[a], &q = kUiCells[b];
      // A cell of zero width covers nothing, yet would fail the test below if its position fell
      // inside another cell.
      if (p.w == 0 || q.w == 0) continue;
      // Separation along one axis is enough, and touching edges count as apart: a cell 20 wide at
      // x = 0 and another at x = 20 pass.
      const bool apart = p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
      EXPECT_TRUE(apart) << a << " and " << b;
    }
}

// Shapes of elements drawn from sheets 40 and 41 are cut from sheet A at the
// same rectangle: those rectangles lie inside the opaque main panel or slider
// panel of sheet A, away from their rounded corners.
TEST(CellTable, ShapesOfOtherSheetsLieOnOpaquePanelsOfSheetA) {
  const ElementTable& t = InitialElementTable();
  std::set<int> checked;
  for (int i = 0; i < kElementCount; ++i) {
    const int c = t[i].cell[0];
    // Skips elements whose first cell is on sheet A or is -1, and keeps the index below within the
    // counted cells.
    if (c < kSheetACellEnd || c >= kUiCellCount) continue;
    const UiCell& cell = kUiCells[c];
    EXPECT_TRUE(Inside(cell, kUiCells[0], 6) || Inside(cell, kUiCells[3], 6)) << "element " << i << " cell " << c;
    checked.insert(c);
  }
  // Guards against the loop passing because it skipped nearly everything. The set counts distinct
  // cells, so elements sharing one cell add only one.
  EXPECT_GT(checked.size(), 30u);
}

TEST(CellTable, SlidersHaveTravelAndSwatchesFitTheirGroups) {
  // Travel = track width - knob width.
  EXPECT_GT(kUiCells[30].w - kUiCells[156].w, 100);
  // Knob cell 148 is 8 wide, as the size test requires, so a track must be wider than 108.
  for (int track : {37, 38, 39, 40, 41, 42}) EXPECT_GT(kUiCells[track].w - kUiCells[148].w, 100) << track;
  // 9 x 3 swatches 26 and 27 apart from (10, 25) fit inside a group panel.
  for (int panel : {4, 5, 6, 8, 9, 10, 165, 177}) {
    // The ninth column starts at 10 + 8 x 26 = 218 and ends 20 later, so a panel needs a width of
    // 238. The third row likewise ends at 25 + 54 + 20 = 99.
    EXPECT_GE(kUiCells[panel].w, 10 + 8 * 26 + 20) << panel;
    EXPECT_GE(kUiCells[panel].h, 25 + 2 * 27 + 20) << panel;
  }
}

}  // namespace
