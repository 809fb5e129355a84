// The colour swatches of the eight colour groups: their colour tables, read
// from the sample cells of the sheets, and their sprites (four looks each).
#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/screen_graphics.h"
#include "pindle/screen/pindle_screen.h"
#include "pindle/screen/ui_cell_table.h"

namespace EditScreen {
namespace {

// Indexed by colour group; the swatches of a group are placed relative to its panel element.
constexpr int kGroupPanels[kColourGroupCount] = {44, 45, 46, 47, 48, 49, 258, 293};
constexpr int kSwatchSizeCell = 110;
constexpr int kSwatchFrameCells[3] = {96, 97, 98};  // looks 1..3: frame, hover, pressed

// The colour of a sample: the top-left pixel of its cell as blue, green, red, 0.
uint32_t SampleColour(const CBmpImage& sheet, int cell) {
  const int i = FindCell(cell);
  if (i < 0) return 0;
  const uint32_t p = sheet.GetPixel(kUiCells[i].x, kUiCells[i].y);
  // An 8-bit sheet yields the bare pixel byte; deeper sheets lose their top byte, so alpha never
  // gets into a colour table.
  return sheet.BitsPerPixel() == 8 ? (p & 0xFF) : (p & 0x00FFFFFF);
}

int SampleCell(int group, int row, int column) {
  const int i = kSwatchColumns * row + column;
  // Groups 0 to 5 look their cells up in a list, while 6 and 7 use consecutive cells from a base.
  // The order is row by row in both cases.
  return group < 6 ? kFaceHairSampleCells[i] : kSkinSampleCellBase + i;
}

}  // namespace

// Columns are one cell width plus 6 apart, starting 10 pixels inside the panel. With a panel at
// 300 and cells 12 wide, column 2 lies at 300 + 2 * 18 + 10 = 346. The panel's absX must be
// computed beforehand.
int SwatchX(int group, int column) {
  if (group < 0 || group >= kColourGroupCount || column < 0 || column >= kSwatchColumns) return 0;
  const ScreenElement* panel = Element(kGroupPanels[group]);
  return (panel ? panel->absX : 0) + column * (kUiCells[kSwatchSizeCell].w + 6) + 10;
}

int SwatchY(int group, int row) {
  if (group < 0 || group >= kColourGroupCount || row < 0 || row >= kSwatchRows) return 0;
  const ScreenElement* panel = Element(kGroupPanels[group]);
  return (panel ? panel->absY : 0) + row * (kUiCells[kSwatchSizeCell].h + 7) + 25;
}

int SwatchSpriteId(int look, int column, int row, int group) {
  if (look < 0 || look > 3 || column < 0 || column >= kSwatchColumns || row < 0 || row >= kSwatchRows || group < 0 ||
      group >= kColourGroupCount)
    return 0;
  // 216 is one look's worth of swatches, 8 groups of 27. ClickSwatch takes this sum apart again,
  // so the two must change together.
  return kSwatchSpriteBase + 216 * look + kSwatchesPerGroup * group + kSwatchColumns * row + column;
}

void BuildSwatches() {
  EditScreenState& s = State();
  for (int r = 0; r < kSwatchRows; ++r)
    for (int c = 0; c < kSwatchColumns; ++c) {
      // Groups 0 and 6 stand for all groups that share their table. The cells are numbered by row
      // but stored by column, three entries to a column, and ClickSwatch reads them with the same
      // index.
      s.colourTables[0][r + 3 * c] = SampleColour(s.imageA, SampleCell(0, r, c));
      s.colourTables[1][r + 3 * c] = SampleColour(s.imageB, SampleCell(6, r, c));
    }
  for (int look = 0; look < 4; ++look)
    for (int g = 0; g < kColourGroupCount; ++g)
      for (int r = 0; r < kSwatchRows; ++r)
        for (int c = 0; c < kSwatchColumns; ++c) {
          const int sprite = SwatchSpriteId(look, c, r, g);
          // Look 0 shows the group's own colour sample; the other looks use the same frame cells
          // in every group.
          const int cell = look == 0 ? SampleCell(g, r, c) : kSwatchFrameCells[look - 1];
          Graphics().SetSprite(sprite, kElementSpriteKind, SwatchX(g, c), SwatchY(g, r), kSpriteDepth, cell);
          // Sprites start hidden; UpdateSwatchVisibility shows those of the groups in palette
          // mode.
          Graphics().HideSprite(sprite);
        }
}

}  // namespace EditScreen
