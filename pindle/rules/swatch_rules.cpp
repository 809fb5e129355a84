// The swatches of the colour groups in palette mode: their mask, their looks
// and a click that takes a swatch's colour.
#include <algorithm>

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/screen_graphics.h"
#include "pindle/rules/body_sliders.h"
#include "pindle/rules/colour_groups.h"
#include "pindle/rules/screen_pages.h"
#include "pindle/rules/slider_table.h"
#include "pindle/screen/pindle_screen.h"
#include "pindle/screen/ui_cell_table.h"

namespace EditScreen {
namespace {

// Used as an index into kUiCells, so it is a position in that table and not a cell number to look
// up with FindCell.
constexpr int kSwatchSizeCell = 110;
constexpr int kSwatchLooks = 4;
constexpr int kSwatchIds = kSwatchLooks * kColourGroupCount * kSwatchesPerGroup;  // 864

bool InPalette(int g) { return IsPaletteMode(g) && IsColourGroupOnScreen(g); }

}  // namespace

// Returning from inside the loops is enough: row and column come from the loop bounds, so an id of
// 0 can only mean a bad look or group, which fails for every swatch alike.
void SetSwatchLayerVisible(int look, int group, bool visible) {
  for (int r = 0; r < kSwatchRows; ++r)
    for (int c = 0; c < kSwatchColumns; ++c) {
      const int sprite = SwatchSpriteId(look, c, r, group);
      if (sprite == 0) return;
      if (visible) {
        Graphics().ShowSprite(sprite);
      } else {
        Graphics().HideSprite(sprite);
      }
    }
}

// Mask values start at 1 because HitTest takes 0 to mean that no swatch is there. Group g owns the
// values from 1 + kSwatchesPerGroup * g upwards. Groups that are not in palette mode or not on
// screen get no rectangles, so the mask has to be repainted when either changes.
void RepaintSwatchMask() {
  EditScreenState& s = State();
  s.swatchMask.Clear();
  const int w = kUiCells[kSwatchSizeCell].w, h = kUiCells[kSwatchSizeCell].h;
  for (int g = 0; g < kColourGroupCount; ++g) {
    if (!InPalette(g)) continue;
    PaintColourGroupMasks(g);
    for (int r = 0; r < kSwatchRows; ++r)
      for (int c = 0; c < kSwatchColumns; ++c)
        s.swatchMask.PaintRect(static_cast<uint16_t>(1 + kSwatchesPerGroup * g + kSwatchColumns * r + c),
                               SwatchX(g, c), SwatchY(g, r), w, h);
  }
}

void UpdateSwatchVisibility() {
  for (int g = 0; g < kColourGroupCount; ++g) {
    const bool shown = InPalette(g);
    SetSwatchLayerVisible(0, g, shown);
    SetSwatchLayerVisible(1, g, shown);
    // Looks 2 and 3, the hover and pressed frames, are hidden even for a shown group, so each call
    // also drops a highlight left from before.
    SetSwatchLayerVisible(2, g, false);
    SetSwatchLayerVisible(3, g, false);
  }
}

void ClickSwatch(int id) {
  const int i = id - kSwatchSpriteBase;
  if (i < 0 || i >= kSwatchIds) return;
  // Undoes SwatchSpriteId; the modulo drops the look. With 27 swatches per group, i = 250 gives
  // 250 / 27 = 9 and 9 % 8 = group 1, seen in look 1.
  const int g = (i / kSwatchesPerGroup) % kColourGroupCount;
  const int r = (i / kSwatchColumns) % kSwatchRows;
  const int c = i % kSwatchColumns;
  // The index runs down the columns, as BuildSwatches fills the tables. Groups 6 and 7 share the
  // second table.
  const uint32_t colour = State().colourTables[g >= 6 ? 1 : 0][r + 3 * c];
  // SetSliderValue only stores a value and moves the knob, so the character changes once, in
  // ApplySliders, after all three channels are set.
  SetSliderValue(static_cast<int>((colour >> 16) & 0xFF), ColourGroupKnob(g, 0));
  SetSliderValue(static_cast<int>((colour >> 8) & 0xFF), ColourGroupKnob(g, 1));
  SetSliderValue(static_cast<int>(colour & 0xFF), ColourGroupKnob(g, 2));
  PaintColourGroupMasks(g);
  ApplySliders(State().slot);
  UpdateSwatchVisibility();
}

}  // namespace EditScreen
