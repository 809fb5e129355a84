// The sheet cells of an editing screen: the rectangle of a picture in its
// sheet bitmap, and what the picture shows. Each editor has its table of them
// (pindle/screen/ui_cell_table.h, ostra/screen/costume_cell_table.h), read by
// the editor and by the sample content generator that draws the sheets
// (tools/mkdata), so the pictures and the rectangles can never drift apart.
#pragma once

#include <array>
#include <cstdint>

#include "editors/edit_screen/screen_limits.h"

// One source rectangle as the screen registers it with the engine.
struct UiCell {
  int32_t x, y, w, h;  // pixels in the sheet
  int32_t number;      // equals the record's position; -1 in the closing record
  int32_t sheet;       // texture slot of the sheet: 1, 40 or 41
};

// What a cell shows; the generator draws it, the editor ignores it.
enum class CellArt : uint8_t {
  kUnused,
  kMainPanel,      // the right-hand panel behind everything
  kScrollFrame,
  kScrollThumb,    // a 1-pixel-wide bar, stretched at run time
  kSliderPanel,    // the panel behind body rows and colour groups
  kColourGroup,    // param: colour group 0..7 (title and channel names)
  kPaletteBack,    // behind the 27 swatches of a group in palette mode
  kBodyRow,        // param: body slider 0..14 (6 = the body value)
  kThumbPlate,     // the empty thumbnail cell
  kHoverFrame,
  kWornFrame,
  kPageButton,     // param: 0 body, 1 face, 2 hair
  kFileButton,     // param: 0 open, 1 save under a new name
  kBodyTrack,
  kColourTrack,    // param: colour group
  kZoomButton,     // param: 0 the ZoomIn element (moves the character away: a minus), 1 ZoomOut (closer: a plus)
  kFaceTab,        // param: tab 0..3
  kCopyButton,     // param: 0 face colour to hair, 1 first hair colour to the others
  kHairTab,        // param: tab 0..4
  kSlidersButton,  // param: colour group (back from the palette to the sliders)
  kPaletteButton,
  kCameraReset,
  kSwatchFrame,
  kSwatchSample,   // param: index into kFaceHairSwatchColours
  kSkinSample,     // param: index into kSkinSwatchColours
  kArrowUp,
  kArrowDown,
  kGrip,
  kDigit,          // param: the digit 0..9
  kKnob,           // param: look 0 body, 1 face colours, 2 hair and skin colours, 3 spare
  kBodyTab,        // param: subpage 0..5
  kResetAll,
  kResetButton,    // param: 0 body row, 1 skin colour group
  kPresetButton,   // param: button 0..14 (0..7 presets, 8 special 01, 10..14 specials 03..07)
  // The costume editor's sheet.
  kCostumePage,        // param: page 0 inner wear, 1 outer wear, 2 accessories
  kCostumeTab,         // param: the tab's part category
  kWearMarker,         // the worn mark on a list cell
  kUnavailableMarker,  // a dependent part whose needed part is not worn
  kUnavailableFrame,
  kUnavailablePicture, // a wear slot that is not available
  kRemovePicture,      // over a worn slot: takes it off
  kVariationStrip,
  kVariationButton,    // stands in for a colour-variation picture
  kVariationFrame,
  kVariationMarker,
  kPaletteLabel,       // param: wear palette 0..7
  kPaletteCell,        // param: wear palette 0..7
  kPaletteEnd,         // param: wear palette 0..7
};

enum class CellLook : uint8_t { kNormal, kHover, kPressed };

// A cell as a table writes it: its rectangle and number, and what it shows.
struct UiCellDef {
  int32_t x, y, w, h;
  int32_t number;
  int32_t sheet;
  CellArt art;
  CellLook look;
  int32_t param;
};

// The table a screen searches: the first N defs as cells, then a closing record
// whose number is closingNumber and every other field -1.
template <int N, typename Defs>
constexpr std::array<UiCell, N + 1> CellSearchTable(const Defs& defs, int32_t closingNumber) {
  std::array<UiCell, N + 1> cells{};
  for (int i = 0; i < N; ++i) {
    const UiCellDef& d = defs[i];
    cells[i] = {d.x, d.y, d.w, d.h, d.number, d.sheet};
  }
  cells[N] = {-1, -1, -1, -1, closingNumber, -1};
  return cells;
}
