// The character editor's screen sheet as generated: each zoom button carries
// the sign of what it does to the character's size (the ZoomIn element moves
// the character away from the eye, the ZoomOut element brings it closer).
#include <gtest/gtest.h>

#include "engine/util/bmp_image.h"
#include "pindle/screen/ui_cell_table.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace {

// True when the magnifier in the zoom cell has the vertical bar of a plus:
// the point a third of the way up the bar looks like the bars' crossing, not
// like the lens's inside beside it.
bool ShowsPlus(const CBmpImage& sheet, const UiCellDef& cell) {
  // The lens's centre, as the art places it: 4 pixels up and left of the cell's centre.
  const int cx = cell.x + cell.w / 2 - 4, cy = cell.y + cell.h / 2 - 4;
  const int arm = cell.w / 5 / 2;  // half the bar: half the lens radius
  const auto level = [&](int x, int y) {
    const uint32_t c = sheet.GetPixel(x, y);
    return static_cast<int>((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF));
  };
  const int crossing = level(cx, cy), bar = level(cx, cy - arm * 2 / 3), lens = level(cx + arm + 2, cy - arm * 2 / 3);
  return std::abs(bar - crossing) < std::abs(bar - lens);
}

TEST(ScreenSheet, the_zoom_button_that_brings_the_character_closer_carries_the_plus) {
  CBmpImage sheet;
  const std::string file = testsupport::ReadFileBytes(testsupport::SampleDataPath() / "ui" / "01a.bmp");
  ASSERT_NE(sheet.LoadFromMemoryCopy(file.data(), static_cast<int>(file.size())), 0);
  int checked = 0;
  for (const UiCellDef& cell : kUiCellDefs) {
    if (cell.art != CellArt::kZoomButton || cell.sheet != 1) continue;
    EXPECT_EQ(ShowsPlus(sheet, cell), cell.param == 1) << "cell " << cell.number << " (param " << cell.param << ")";
    ++checked;
  }
  EXPECT_EQ(checked, 6);
}

}  // namespace
