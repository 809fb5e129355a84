// The dance page's grid: columns, hit tests, the scroll arithmetic, the cell
// to catalogue mapping, and the beats and numbers a cell shows.
#include "korvel/tabs/shared/thumbnail_grid.h"

#include <gtest/gtest.h>

#include "korvel/tabs/shared/dance_catalog_index.h"
#include "korvel/tabs/shared/dance_cell_labels.h"

namespace korvel::tabs {
namespace {

// Checks the arithmetic behind a scrolling grid of dance cells and the labels drawn on them. Width
// gives the columns, columns and item count give the scroll range, and the scroll position gives
// the cell under a point and the first visible number. A cell is then mapped through its category
// to a record of the catalogue. Cells and category arguments count from 0, while shown numbers and
// the categories stored in records count from 1.
TEST(ThumbnailGrid, ColumnsCountWholeColumnWidthsAndNeverFallToZero) {
  const struct {
    int width, inset, columns;
  } cases[] = {{442, 0, 2}, {562, 0, 2}, {563, 0, 3}, {750, 0, 4}, {100, 0, 1}, {0, 0, 1}, {422, 47, 2}, {-10, 0, 1}};
  // 562 and 563 pin the width at which a third column appears. Widths of 0 and -10 still give one
  // column.
  for (const auto& c : cases) EXPECT_EQ(GridColumns(c.width, c.inset), c.columns) << c.width << " " << c.inset;
}

TEST(ThumbnailGrid, AHitLiesStrictlyInsideACellAndCellsAboveThePageAreClipped) {
  // Two columns: cell 0 at (14, 0), cell 1 at (203, 0), cell 2 at (14, 127).
  EXPECT_EQ(GridHitTest(15, 1, 3, 2, 0, 371), 0);
  // The arguments are x, y, item count, columns, scroll position and client height.
  EXPECT_EQ(GridHitTest(14, 50, 3, 2, 0, 371), -1) << "on the left edge";
  EXPECT_EQ(GridHitTest(190, 50, 3, 2, 0, 371), -1) << "between the columns";
  EXPECT_EQ(GridHitTest(250, 60, 3, 2, 0, 371), 1);
  EXPECT_EQ(GridHitTest(20, 130, 3, 2, 0, 371), 2);
  // Cells are 117 high and rows 127 apart, so y 118 to 126 belongs to no cell.
  EXPECT_EQ(GridHitTest(20, 121, 3, 2, 0, 371), -1) << "between the rows";
  // Scrolled by 100: cell 0 shows its last 17 pixels from the page's top.
  EXPECT_EQ(GridHitTest(20, 10, 3, 2, 100, 371), 0);
  // y 20 scrolled by 100 is 120 in the grid, already in the gap below cell 0.
  EXPECT_EQ(GridHitTest(20, 20, 3, 2, 100, 371), -1);
  // y 200 would fall in the second row, which spans 127 to 244, but the client area ends at 120.
  EXPECT_EQ(GridHitTest(20, 200, 40, 2, 0, 120), -1) << "below the client area";
}

TEST(ThumbnailGrid, TheScrollRangeAndItsStepsStayInsideTheGrid) {
  const struct {
    int count, columns, height;
    int max;
  } cases[] = {
      {3, 2, 371, 0},     // shorter than a page
      {10, 2, 371, 381},  // 5 rows: 635 - 371 + 117
      {0, 2, 371, 0},
  };
  for (const auto& c : cases) {
    // The page is one row of 127 pixels, not the client height, whatever the number of items.
    const GridScroll s = GridScrollRange(c.count, c.columns, c.height);
    EXPECT_EQ(s.max, c.max) << c.count;
    EXPECT_EQ(s.page, 127);
  }
  const GridScroll s = GridScrollRange(10, 2, 371);
  // 381 - 127 = 254, the furthest position that can be reached, exactly two rows down.
  EXPECT_EQ(ClampGridScroll(s, 300), 254) << "clamped to max - page";
  EXPECT_EQ(ClampGridScroll(s, -30), 0);
  // One wheel notch is 120 and moves a third of a row: 127 / 3 gives 42. Two notches up from 84
  // land on 0.
  EXPECT_EQ(GridWheelStep(s, 0, -120), 42);
  EXPECT_EQ(GridWheelStep(s, 84, 240), 0);
  // Position 254 has two rows of two above it, so number 5 comes first.
  EXPECT_EQ(FirstVisibleNumber(254, 2), 5);
}

TEST(ThumbnailGrid, ScrollToNumberMovesOnlyWhenTheNumbersRowIsNotAtTheTop) {
  const GridScroll s = GridScrollRange(10, 2, 371);
  EXPECT_EQ(ScrollToNumber(s, 2, 10, 1, 2), std::nullopt) << "number 2 shares the top row with 1";
  // Number 5 starts the third row, and 2 x 127 = 254.
  const auto to5 = ScrollToNumber(s, 5, 10, 1, 2);
  ASSERT_TRUE(to5);
  EXPECT_EQ(to5->pos, 254);
  EXPECT_EQ(to5->firstVisible, 5);
  // Number 10 is in the fifth row, at 508, so the position is clamped to 254. The first visible
  // number is still reported as 10, not as the 5 that position 254 would give.
  const auto past = ScrollToNumber(s, 99, 10, 1, 2);  // taken as the last dance
  ASSERT_TRUE(past);
  EXPECT_EQ(past->firstVisible, 10);
  EXPECT_EQ(past->pos, 254);
  EXPECT_EQ(ScrollToNumber(GridScrollRange(0, 2, 371), 5, 0, 1, 2), std::nullopt) << "an empty category";
}

DanceItemRecord Dance(int number, int category, int length = 480) {
  DanceItemRecord r{};
  r.head.number = number;
  r.head.length = length;
  r.category = category;
  return r;
}

TEST(DanceCatalogIndex, EachCategoryListsItsOwnRecordsInCatalogueOrder) {
  // Category 9 is outside the seven categories, so record 40 is counted nowhere. Record 12 comes
  // last, apart from the other two of category 1.
  const std::vector<DanceItemRecord> dances = {Dance(10, 1), Dance(11, 1), Dance(20, 3), Dance(21, 3),
                                               Dance(22, 3), Dance(30, 7), Dance(40, 9), Dance(12, 1)};
  DanceCatalogIndex index;
  index.Build(dances, static_cast<int>(dances.size()));
  const int counts[7] = {3, 0, 3, 0, 0, 0, 1};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(index.CategoryCount(c), counts[c]) << c;
  EXPECT_EQ(index.CellToCatalogueIndex(0, 2), 7) << "a record out of its group still maps to itself";
  EXPECT_EQ(index.CellToCatalogueIndex(2, 0), 2);
  EXPECT_EQ(index.CellToCatalogueIndex(6, 0), 5);
  EXPECT_EQ(index.CellToCatalogueIndex(6, 1), -1);
  EXPECT_EQ(index.CellToCatalogueIndex(0, -1), -1);
  EXPECT_EQ(index.CellToCatalogueIndex(7, 0), -1);
  // Each build replaces the last one. A count of 1000 is cut to the eight records there are.
  index.Build(dances, 2);
  EXPECT_EQ(index.CategoryCount(0), 2) << "only the first count records";
  index.Build(dances, 1000);
  EXPECT_EQ(index.CategoryCount(0), 3);

  // The two lookups are inverses: index 2 gives number 20, and number 30 gives index 5. Both
  // answer -1 when nothing matches.
  EXPECT_EQ(DanceItemNoByIndex(dances, 2), 20);
  EXPECT_EQ(DanceItemNoByIndex(dances, -1), -1);
  EXPECT_EQ(DanceItemNoByIndex(dances, 8), -1);
  EXPECT_EQ(DanceIndexByItemNo(dances, 30), 5);
  EXPECT_EQ(DanceIndexByItemNo(dances, 99), -1);
  EXPECT_EQ(DanceIndexByItemNo(dances, -1), -1);
}

TEST(DanceCellLabels, BeatsAndNumbersAreDrawnFromTheCategorysGlyphs) {
  // Each placement is a glyph, then x and y. The glyph is the category's base plus a digit: 480
  // ticks are 8 beats of 60, so category 0, whose base is 40, shows 48. Cell 41 is number 42,
  // drawn as 0, 4, 2. The gap is 16 for each digit of the beats, and beats stop at 99 and numbers
  // at 999.
  const struct {
    int category, cell, ticks;
    std::vector<GlyphPlacement> glyphs;
    int gap;
  } cases[] = {
      {0, 0, 480, {{48, 157, 96}, {40, 124, 4}, {40, 140, 4}, {41, 156, 4}}, 16},
      {2, 41, 59, {{8, 157, 96}, {0, 124, 4}, {4, 140, 4}, {2, 156, 4}}, 16},  // under a beat shows 8
      {2, 0, 60, {{1, 157, 96}, {0, 124, 4}, {0, 140, 4}, {1, 156, 4}}, 16},
      {1, 0, 600, {{11, 141, 96}, {10, 157, 96}, {10, 124, 4}, {10, 140, 4}, {11, 156, 4}}, 32},
      {3, 0, 5999, {{29, 141, 96}, {29, 157, 96}, {20, 124, 4}, {20, 140, 4}, {21, 156, 4}}, 32},
      {6, 1000, 6000, {{39, 141, 96}, {39, 157, 96}, {39, 124, 4}, {39, 140, 4}, {39, 156, 4}}, 32},  // clamped
      {5, 0, 0, {{58, 157, 96}, {50, 124, 4}, {50, 140, 4}, {51, 156, 4}}, 16},
      {4, 0, -60, {{58, 157, 96}, {50, 124, 4}, {50, 140, 4}, {51, 156, 4}}, 16},
  };
  for (const auto& c : cases) {
    const DanceCellLabels labels = PlanDanceCellLabels(c.category, c.cell, c.ticks);
    EXPECT_EQ(labels.glyphs, c.glyphs) << c.category << " " << c.cell << " " << c.ticks;
    EXPECT_EQ(labels.labelRightGap, c.gap) << c.ticks;
  }
  // Every glyph a category can use lies on the 256 x 128 sheet.
  for (int c = 0; c < 7; ++c) {
    // Digit 9 is the last glyph of a category's ten.
    const PanelRect r = GlyphSourceRect(DigitGlyphBase(c) + 9);
    EXPECT_LE(r.x + r.width, kDigitSheetWidth);
    EXPECT_LE(r.y + r.height, kDigitSheetHeight);
  }
}

}  // namespace
}  // namespace korvel::tabs
