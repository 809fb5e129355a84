// The sheet cells of the editing screen: where each picture lies in its sheet
// bitmap and what it shows. This one table is read by the editor (cell
// rectangles, hit shapes, slider travel, swatch positions) and by the sample
// content generator that draws the sheets (tools/mkdata), so the pictures and
// the rectangles can never drift apart.
//
// Sheets: 1 = "data/ui/01a.bmp" (cells 0..158), 40 = "data/ui/03a.bmp"
// (159..235), 41 = "data/ui/04a.bmp" (236..280). Every element's hit shape is
// cut from sheet 1 at the rectangle of its state-1 cell, also when that cell
// lies on sheet 40 or 41; those rectangles are placed inside the opaque main
// panel (cell 0) and slider panel (cell 3) of sheet 1 so that they can be hit.
#pragma once

#include <array>
#include <cstdint>

#include "pindle/screen/screen_limits.h"

// One source rectangle as the screen registers it with the engine.
struct UiCell {
  // Pixels from the sheet's top-left corner. The rectangle means nothing without the sheet field,
  // since cells on different sheets may overlap: cells 159 and 236 both start at (8, 8), one on
  // sheet 40 and the other on 41. An empty slot holds 0, 0, 0, 0, and the closing record holds -1
  // in each.
  int32_t x, y, w, h;  // pixels in the sheet
  // The element table refers to cells by this number, so a row may be redrawn or moved within its
  // sheet freely, but it must not be renumbered without changing the rows of
  // screen_element_table.cpp.
  int32_t number;      // equals the record's position; -1 in the closing record
  // Empty slots carry a sheet too: 93 carries 1 and 167 carries 40. A valid sheet therefore does
  // not show that a cell has a picture.
  int32_t sheet;       // texture slot of the sheet: 1, 40 or 41
};

// What a cell shows; the generator draws it, the editor ignores it.
enum class CellArt : uint8_t {
  // Value 0, so a zero-filled UiCellDef has this art. Mostly it marks numbers with an empty
  // rectangle that keep later cells in position, but 263..265 also have it with a full 283 x 50
  // rectangle and param 9. Check the art, not the width, to tell whether a cell is drawn.
  kUnused,
  // Being 366 x 625 at the sheet's origin, it backs hit shapes of cells on the other sheets. Cell
  // 171 at (8, 521), 267 x 56, ends at (275, 577) and so still falls inside it. A state-1 cell
  // moved beyond these bounds loses that backing.
  kMainPanel,      // the right-hand panel behind everything
  // The 19 pixel width fits its parts: a 17 pixel arrow with 1 pixel on each side, a 13 pixel grip
  // with 3, and the thumb bar with 9. Changing the width means changing the offsets of elements
  // 31..34.
  kScrollFrame,
  // Cell 2 is 383 pixels high. Element 33 places it at (9, 23) of the scroll frame, so at full
  // height it ends at 406, just above the down arrow at 410.
  kScrollThumb,    // a 1-pixel-wide bar, stretched at run time
  // It is 279 wide and element 42 stands at x = 43 of the main panel, so its right edge is 43 +
  // 279 = 322, exactly where the scroll frame begins. Both are 428 high and start at y = 167.
  kSliderPanel,    // the panel behind body rows and colour groups
  // Cell numbers do not follow the group order: groups 0..7 are cells 10, 8, 4, 9, 5, 6, 165 and
  // 177. The element table names the cell directly, so param and table row must be changed
  // together.
  kColourGroup,    // param: colour group 0..7 (title and channel names)
  // Cell 7 serves all eight groups. It has the 263 x 104 size of a group picture and is placed at
  // (0, 0) of the group, so it covers the title and channel names completely.
  kPaletteBack,    // behind the 27 swatches of a group in palette mode
  // The param, not the cell number, says which slider a row belongs to: cell 162 is slider 0, 166
  // is 1 and 171 is 2. No cell has param 13. The reset buttons 278..291 follow this param order,
  // so the last one, 291, sits on row 240, whose cell 174 has param 14.
  kBodyRow,        // param: body slider 0..14 (6 = the body value)
  // At 137 x 101 it leaves small gaps in the grid: columns start 146 apart (25 and 171), rows 109
  // apart, giving 9 pixels between columns and 8 between rows.
  kThumbPlate,     // the empty thumbnail cell
  // Hover on a list cell is an element of its own (22..29), not a second state of the plate, so
  // cell 13 has the look kNormal. It matches the plate's size because it is placed at (0, 0) of
  // it.
  kHoverFrame,
  // Worn is cell 14 on elements 14..21, hover is cell 13 on elements 22..29: the cells run in the
  // opposite order to the elements, which makes them easy to swap by mistake.
  kWornFrame,
  // The three looks of a button are scattered over the sheet. As normal, hover, pressed they are
  // 23, 17, 21 for page 0, then 15, 16, 22 and 20, 19, 18, so no look can be computed from
  // another.
  kPageButton,     // param: 0 body, 1 face, 2 hair
  // Normal, hover and pressed are 26, 27, 28 for param 0, but 29, 24, 25 for param 1, where the
  // normal picture has the highest number.
  kFileButton,     // param: 0 open, 1 save under a new name
  // One cell, 30, serves every body row. The track is 180 wide and starts at x = 8 of the row,
  // ending at 188, clear of the digits at 195. A knob 8 pixels wide leaves 172 positions to move
  // by inside it.
  kBodyTrack,
  // Groups 0..5 have their own tracks (39, 42, 40, 41, 37, 38). The skin groups 6 and 7 reuse cell
  // 38, whose param is 5, so a change to that picture shows in three groups.
  kColourTrack,    // param: colour group
  kZoomButton,     // param: 0 the ZoomIn element (moves the character away: a minus), 1 ZoomOut (closer: a plus)
  // Tabs are 74 wide and placed 78 apart from x = 27, so the fourth ends at 27 + 234 + 74 = 335,
  // inside the 366 pixel main panel.
  kFaceTab,        // param: tab 0..3
  // The two buttons differ in size: 90 x 24 for param 0 and 84 x 20 for param 1. The second stands
  // at x = 179 of its 263 pixel group, so 179 + 84 puts it flush with the right edge.
  kCopyButton,     // param: 0 face colour to hair, 1 first hair colour to the others
  // Tabs are 58 wide and placed 62 apart from x = 28, so the fifth ends at 28 + 248 + 58 = 334. A
  // wider picture would overlap its neighbour once it passed 62.
  kHairTab,        // param: tab 0..4
  // Each group has a normal and a hover picture and no pressed one. Mostly the normal cell comes
  // first, but for group 3 normal is 85 and hover 84, and for group 0 they are 77 and 86.
  kSlidersButton,  // param: colour group (back from the palette to the sliders)
  // Normal is 83 and hover 80, shared by all eight groups. It starts at x = 91, just past the 88
  // pixels of the sliders button, and ends at 161, before the copy button that group 2 has at 179.
  kPaletteButton,
  // The numbers run backwards here: normal is 89, hover 88, pressed 87.
  kCameraReset,
  // Cells 96, 97 and 98 are normal, hover and pressed, each 20 x 20 like the colour samples.
  kSwatchFrame,
  // Cells 99..125 are not in param order: cell 99 has param 19 and cell 110 has param 0.
  // kFaceHairSampleCells is the reverse mapping, so entry 19 there is 99. Changing a param without
  // the list gives a swatch another one's colour.
  kSwatchSample,   // param: index into kFaceHairSwatchColours
  // Here the param is simply the cell number minus 209, which is what lets kSkinSampleCellBase
  // replace a list.
  kSkinSample,     // param: index into kSkinSwatchColours
  // Normal, hover and pressed are 130, 131 and 129.
  kArrowUp,
  // Normal, hover and pressed are 128, 127 and 126, so unlike the up arrow the numbers fall
  // steadily.
  kArrowDown,
  // Normal, hover and pressed are 134, 133 and 132. At 13 pixels wide and x = 3 it is centred in
  // the 19 pixel frame.
  kGrip,
  // There is no base plus digit rule: 0..3 are cells 138..141, 4..8 run down from 146 to 142, and
  // 9 is cell 137. Digit elements all start on 138 and so show 0. Cells are 10 wide and placed 10
  // apart, so the three figures touch.
  kDigit,          // param: the digit 0..9
  // Normal, hover and pressed are 156, 157, 158 for look 0, then 151, 150, 149 and 148, 153, 154.
  // The spare cells 147, 152 and 155 have only a normal look. A knob is 18 high like the tracks,
  // so it sits on one at y = 0.
  kKnob,           // param: look 0 body, 1 face colours, 2 hair and skin colours, 3 spare
  // Within a tab the numbers run normal, pressed, hover, so element rows list n, n + 2, n + 1. The
  // tabs are not in number order either: subpage 3 starts at 206, 4 at 203 and 5 at 182.
  kBodyTab,        // param: subpage 0..5
  // Numbers run normal 185, pressed 186, hover 187. Element 277 stands at (184, 600), so its 22
  // pixels end at 622, three above the bottom of the main panel.
  kResetAll,
  // Both kinds are 14 x 22 and stand at (249, 18) of their row or group. In a 263 pixel colour
  // group this reaches the right edge exactly; a body row is 4 pixels wider.
  kResetButton,    // param: 0 body row, 1 skin colour group
  // A button's normal cell is 236 + 3 * param, pressed is one more and hover two more: param 10
  // gives 266, 267 and 268. CellLook counts hover before pressed, so its value cannot be added as
  // the offset.
  kPresetButton,   // param: button 0..14 (0..7 presets, 8 special 01, 10..14 specials 03..07)
  // The costume editor's sheet.
  kCostumePage,        // param: page 0 inner wear, 1 outer wear, 2 accessories
  // No row of kUiCellDefs has this art or any of the other costume arts. They share the enum, so
  // their params are counted separately from those of the editing screen.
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
  // The label, cell and end arts each take the same param range, so one palette number identifies
  // the three pictures that belong together.
  kPaletteLabel,       // param: wear palette 0..7
  kPaletteCell,        // param: wear palette 0..7
  kPaletteEnd,         // param: wear palette 0..7
};

// The order normal, hover, pressed is that of the three cell arguments in the element table's
// rows, not that of the cell numbers, which often put pressed before hover. Pictures with a single
// state are kNormal.
enum class CellLook : uint8_t { kNormal, kHover, kPressed };

// One row of the master table: the six values of UiCell in the same order, then what the picture
// shows. Rows are initialised by position, so reordering fields changes the meaning of every row,
// and a new field belongs at the end, where rows that omit it get zero.
struct UiCellDef {
  int32_t x, y, w, h;
  // Written out by hand in each row and never checked here against the position; kUiCells simply
  // copies it. Inserting a row in the middle means renumbering the ones after it.
  int32_t number;
  int32_t sheet;
  // Decides how param is to be read, so the two must be changed together.
  CellArt art;
  CellLook look;
  // Its meaning and range depend on art. It is 0 for arts without a param, so 0 alone does not
  // tell whether a param applies.
  int32_t param;
};

// The cells in number order. Unused numbers have an empty rectangle.
inline constexpr UiCellDef kUiCellDefs[kUiCellCount] = {
    {0, 0, 366, 625, 0, 1, CellArt::kMainPanel, CellLook::kNormal, 0},
    {912, 0, 19, 428, 1, 1, CellArt::kScrollFrame, CellLook::kNormal, 0},
    {1017, 0, 1, 383, 2, 1, CellArt::kScrollThumb, CellLook::kNormal, 0},
    {366, 0, 279, 428, 3, 1, CellArt::kSliderPanel, CellLook::kNormal, 0},
    {647, 0, 263, 104, 4, 1, CellArt::kColourGroup, CellLook::kNormal, 2},
    {647, 106, 263, 104, 5, 1, CellArt::kColourGroup, CellLook::kNormal, 4},
    {647, 212, 263, 104, 6, 1, CellArt::kColourGroup, CellLook::kNormal, 5},
    {647, 318, 263, 104, 7, 1, CellArt::kPaletteBack, CellLook::kNormal, 0},
    {647, 424, 263, 104, 8, 1, CellArt::kColourGroup, CellLook::kNormal, 1},
    {368, 430, 263, 104, 9, 1, CellArt::kColourGroup, CellLook::kNormal, 3},
    {633, 530, 263, 104, 10, 1, CellArt::kColourGroup, CellLook::kNormal, 0},
    {0, 627, 267, 56, 11, 1, CellArt::kBodyRow, CellLook::kNormal, 6},
    {368, 536, 137, 101, 12, 1, CellArt::kThumbPlate, CellLook::kNormal, 0},
    {507, 636, 137, 101, 13, 1, CellArt::kHoverFrame, CellLook::kNormal, 0},
    {646, 636, 137, 101, 14, 1, CellArt::kWornFrame, CellLook::kNormal, 0},
    {912, 430, 100, 40, 15, 1, CellArt::kPageButton, CellLook::kNormal, 1},
    {912, 472, 100, 40, 16, 1, CellArt::kPageButton, CellLook::kHover, 1},
    {912, 514, 100, 40, 17, 1, CellArt::kPageButton, CellLook::kHover, 0},
    {507, 536, 100, 40, 18, 1, CellArt::kPageButton, CellLook::kPressed, 2},
    {898, 556, 100, 40, 19, 1, CellArt::kPageButton, CellLook::kHover, 2},
    {507, 578, 100, 40, 20, 1, CellArt::kPageButton, CellLook::kNormal, 2},
    {785, 728, 100, 40, 21, 1, CellArt::kPageButton, CellLook::kPressed, 0},
    {887, 728, 100, 40, 22, 1, CellArt::kPageButton, CellLook::kPressed, 1},
    {0, 731, 100, 40, 23, 1, CellArt::kPageButton, CellLook::kNormal, 0},
    {785, 636, 150, 44, 24, 1, CellArt::kFileButton, CellLook::kHover, 1},
    {269, 639, 150, 44, 25, 1, CellArt::kFileButton, CellLook::kPressed, 1},
    {785, 682, 150, 44, 26, 1, CellArt::kFileButton, CellLook::kNormal, 0},
    {0, 685, 150, 44, 27, 1, CellArt::kFileButton, CellLook::kHover, 0},
    {152, 685, 150, 44, 28, 1, CellArt::kFileButton, CellLook::kPressed, 0},
    {304, 685, 150, 44, 29, 1, CellArt::kFileButton, CellLook::kNormal, 1},
    {102, 731, 180, 18, 30, 1, CellArt::kBodyTrack, CellLook::kNormal, 0},
    {933, 0, 60, 60, 31, 1, CellArt::kZoomButton, CellLook::kNormal, 0},
    {933, 62, 60, 60, 32, 1, CellArt::kZoomButton, CellLook::kPressed, 1},
    {933, 124, 60, 60, 33, 1, CellArt::kZoomButton, CellLook::kPressed, 0},
    {933, 186, 60, 60, 34, 1, CellArt::kZoomButton, CellLook::kNormal, 1},
    {933, 248, 60, 60, 35, 1, CellArt::kZoomButton, CellLook::kHover, 0},
    {933, 310, 60, 60, 36, 1, CellArt::kZoomButton, CellLook::kHover, 1},
    {740, 770, 140, 18, 37, 1, CellArt::kColourTrack, CellLook::kNormal, 4},
    {882, 770, 140, 18, 38, 1, CellArt::kColourTrack, CellLook::kNormal, 5},
    {178, 771, 140, 18, 39, 1, CellArt::kColourTrack, CellLook::kNormal, 0},
    {320, 779, 140, 18, 40, 1, CellArt::kColourTrack, CellLook::kNormal, 2},
    {462, 779, 140, 18, 41, 1, CellArt::kColourTrack, CellLook::kNormal, 3},
    {604, 790, 140, 18, 42, 1, CellArt::kColourTrack, CellLook::kNormal, 1},
    {933, 372, 74, 38, 43, 1, CellArt::kFaceTab, CellLook::kPressed, 1},
    {937, 598, 74, 38, 44, 1, CellArt::kFaceTab, CellLook::kHover, 1},
    {937, 638, 74, 38, 45, 1, CellArt::kFaceTab, CellLook::kNormal, 1},
    {660, 830, 90, 24, 46, 1, CellArt::kCopyButton, CellLook::kPressed, 0},
    {421, 639, 74, 38, 47, 1, CellArt::kFaceTab, CellLook::kNormal, 0},
    {937, 678, 74, 38, 48, 1, CellArt::kFaceTab, CellLook::kHover, 0},
    {284, 731, 74, 38, 49, 1, CellArt::kFaceTab, CellLook::kPressed, 0},
    {752, 830, 90, 24, 50, 1, CellArt::kCopyButton, CellLook::kHover, 0},
    {360, 731, 74, 38, 51, 1, CellArt::kFaceTab, CellLook::kPressed, 3},
    {436, 739, 74, 38, 52, 1, CellArt::kFaceTab, CellLook::kHover, 2},
    {512, 739, 74, 38, 53, 1, CellArt::kFaceTab, CellLook::kNormal, 3},
    {588, 739, 74, 38, 54, 1, CellArt::kFaceTab, CellLook::kPressed, 2},
    {664, 739, 74, 38, 55, 1, CellArt::kFaceTab, CellLook::kNormal, 2},
    {844, 830, 90, 24, 56, 1, CellArt::kCopyButton, CellLook::kNormal, 0},
    {102, 751, 74, 38, 57, 1, CellArt::kFaceTab, CellLook::kHover, 3},
    {0, 773, 58, 38, 58, 1, CellArt::kHairTab, CellLook::kNormal, 2},
    {746, 790, 58, 38, 59, 1, CellArt::kHairTab, CellLook::kNormal, 4},
    {806, 790, 58, 38, 60, 1, CellArt::kHairTab, CellLook::kPressed, 1},
    {866, 790, 58, 38, 61, 1, CellArt::kHairTab, CellLook::kHover, 4},
    {926, 790, 58, 38, 62, 1, CellArt::kHairTab, CellLook::kPressed, 2},
    {60, 791, 58, 38, 63, 1, CellArt::kHairTab, CellLook::kHover, 1},
    {120, 791, 58, 38, 64, 1, CellArt::kHairTab, CellLook::kPressed, 3},
    {180, 791, 58, 38, 65, 1, CellArt::kHairTab, CellLook::kHover, 3},
    {240, 791, 58, 38, 66, 1, CellArt::kHairTab, CellLook::kNormal, 3},
    {300, 799, 58, 38, 67, 1, CellArt::kHairTab, CellLook::kPressed, 4},
    {360, 799, 58, 38, 68, 1, CellArt::kHairTab, CellLook::kNormal, 0},
    {420, 799, 58, 38, 69, 1, CellArt::kHairTab, CellLook::kHover, 0},
    {480, 799, 58, 38, 70, 1, CellArt::kHairTab, CellLook::kPressed, 0},
    {540, 799, 58, 38, 71, 1, CellArt::kHairTab, CellLook::kHover, 2},
    {600, 810, 58, 38, 72, 1, CellArt::kHairTab, CellLook::kNormal, 1},
    {936, 830, 88, 20, 73, 1, CellArt::kSlidersButton, CellLook::kNormal, 1},
    {0, 831, 88, 20, 74, 1, CellArt::kSlidersButton, CellLook::kHover, 1},
    {90, 831, 88, 20, 75, 1, CellArt::kSlidersButton, CellLook::kNormal, 5},
    {180, 831, 88, 20, 76, 1, CellArt::kSlidersButton, CellLook::kHover, 5},
    {270, 839, 88, 20, 77, 1, CellArt::kSlidersButton, CellLook::kNormal, 0},
    {360, 839, 88, 20, 78, 1, CellArt::kSlidersButton, CellLook::kNormal, 4},
    {450, 839, 88, 20, 79, 1, CellArt::kSlidersButton, CellLook::kHover, 4},
    {356, 861, 70, 20, 80, 1, CellArt::kPaletteButton, CellLook::kHover, 0},
    {540, 850, 88, 20, 81, 1, CellArt::kSlidersButton, CellLook::kNormal, 2},
    {936, 852, 88, 20, 82, 1, CellArt::kSlidersButton, CellLook::kHover, 2},
    {428, 861, 70, 20, 83, 1, CellArt::kPaletteButton, CellLook::kNormal, 0},
    {0, 853, 88, 20, 84, 1, CellArt::kSlidersButton, CellLook::kHover, 3},
    {90, 853, 88, 20, 85, 1, CellArt::kSlidersButton, CellLook::kNormal, 3},
    {180, 853, 88, 20, 86, 1, CellArt::kSlidersButton, CellLook::kHover, 0},
    {456, 679, 44, 40, 87, 1, CellArt::kCameraReset, CellLook::kPressed, 0},
    {630, 856, 44, 40, 88, 1, CellArt::kCameraReset, CellLook::kHover, 0},
    {676, 856, 44, 40, 89, 1, CellArt::kCameraReset, CellLook::kNormal, 0},
    {722, 856, 84, 20, 90, 1, CellArt::kCopyButton, CellLook::kPressed, 1},
    {808, 856, 84, 20, 91, 1, CellArt::kCopyButton, CellLook::kNormal, 1},
    {270, 861, 84, 20, 92, 1, CellArt::kCopyButton, CellLook::kHover, 1},
    {0, 0, 0, 0, 93, 1, CellArt::kUnused, CellLook::kNormal, 0},
    {0, 0, 0, 0, 94, 1, CellArt::kUnused, CellLook::kNormal, 0},
    {0, 0, 0, 0, 95, 1, CellArt::kUnused, CellLook::kNormal, 0},
    {995, 0, 20, 20, 96, 1, CellArt::kSwatchFrame, CellLook::kNormal, 0},
    {995, 22, 20, 20, 97, 1, CellArt::kSwatchFrame, CellLook::kHover, 0},
    {995, 44, 20, 20, 98, 1, CellArt::kSwatchFrame, CellLook::kPressed, 0},
    {995, 66, 20, 20, 99, 1, CellArt::kSwatchSample, CellLook::kNormal, 19},
    {995, 88, 20, 20, 100, 1, CellArt::kSwatchSample, CellLook::kNormal, 25},
    {995, 110, 20, 20, 101, 1, CellArt::kSwatchSample, CellLook::kNormal, 24},
    {995, 132, 20, 20, 102, 1, CellArt::kSwatchSample, CellLook::kNormal, 23},
    {995, 154, 20, 20, 103, 1, CellArt::kSwatchSample, CellLook::kNormal, 22},
    {995, 176, 20, 20, 104, 1, CellArt::kSwatchSample, CellLook::kNormal, 21},
    {995, 198, 20, 20, 105, 1, CellArt::kSwatchSample, CellLook::kNormal, 20},
    {995, 220, 20, 20, 106, 1, CellArt::kSwatchSample, CellLook::kNormal, 18},
    {995, 242, 20, 20, 107, 1, CellArt::kSwatchSample, CellLook::kNormal, 17},
    {995, 264, 20, 20, 108, 1, CellArt::kSwatchSample, CellLook::kNormal, 16},
    {995, 286, 20, 20, 109, 1, CellArt::kSwatchSample, CellLook::kNormal, 15},
    {995, 308, 20, 20, 110, 1, CellArt::kSwatchSample, CellLook::kNormal, 0},
    {995, 330, 20, 20, 111, 1, CellArt::kSwatchSample, CellLook::kNormal, 1},
    {609, 536, 20, 20, 112, 1, CellArt::kSwatchSample, CellLook::kNormal, 2},
    {1000, 556, 20, 20, 113, 1, CellArt::kSwatchSample, CellLook::kNormal, 3},
    {609, 558, 20, 20, 114, 1, CellArt::kSwatchSample, CellLook::kNormal, 4},
    {609, 580, 20, 20, 115, 1, CellArt::kSwatchSample, CellLook::kNormal, 5},
    {898, 598, 20, 20, 116, 1, CellArt::kSwatchSample, CellLook::kNormal, 6},
    {609, 602, 20, 20, 117, 1, CellArt::kSwatchSample, CellLook::kNormal, 7},
    {989, 718, 20, 20, 118, 1, CellArt::kSwatchSample, CellLook::kNormal, 8},
    {740, 739, 20, 20, 119, 1, CellArt::kSwatchSample, CellLook::kNormal, 9},
    {762, 739, 20, 20, 120, 1, CellArt::kSwatchSample, CellLook::kNormal, 10},
    {989, 740, 20, 20, 121, 1, CellArt::kSwatchSample, CellLook::kNormal, 11},
    {986, 790, 20, 20, 122, 1, CellArt::kSwatchSample, CellLook::kNormal, 12},
    {894, 856, 20, 20, 123, 1, CellArt::kSwatchSample, CellLook::kNormal, 13},
    {500, 861, 20, 20, 124, 1, CellArt::kSwatchSample, CellLook::kNormal, 14},
    {522, 872, 20, 20, 125, 1, CellArt::kSwatchSample, CellLook::kNormal, 26},
    {995, 352, 17, 17, 126, 1, CellArt::kArrowDown, CellLook::kPressed, 0},
    {1000, 578, 17, 17, 127, 1, CellArt::kArrowDown, CellLook::kHover, 0},
    {178, 751, 17, 17, 128, 1, CellArt::kArrowDown, CellLook::kNormal, 0},
    {197, 751, 17, 17, 129, 1, CellArt::kArrowUp, CellLook::kPressed, 0},
    {216, 751, 17, 17, 130, 1, CellArt::kArrowUp, CellLook::kNormal, 0},
    {235, 751, 17, 17, 131, 1, CellArt::kArrowUp, CellLook::kHover, 0},
    {1009, 385, 13, 13, 132, 1, CellArt::kGrip, CellLook::kPressed, 0},
    {1009, 400, 13, 13, 133, 1, CellArt::kGrip, CellLook::kHover, 0},
    {933, 412, 13, 13, 134, 1, CellArt::kGrip, CellLook::kNormal, 0},
    {0, 0, 0, 0, 135, 1, CellArt::kUnused, CellLook::kNormal, 0},
    {0, 0, 0, 0, 136, 1, CellArt::kUnused, CellLook::kNormal, 0},
    {948, 412, 10, 15, 137, 1, CellArt::kDigit, CellLook::kNormal, 9},
    {960, 412, 10, 15, 138, 1, CellArt::kDigit, CellLook::kNormal, 0},
    {972, 412, 10, 15, 139, 1, CellArt::kDigit, CellLook::kNormal, 1},
    {984, 412, 10, 15, 140, 1, CellArt::kDigit, CellLook::kNormal, 2},
    {996, 412, 10, 15, 141, 1, CellArt::kDigit, CellLook::kNormal, 3},
    {1014, 415, 10, 15, 142, 1, CellArt::kDigit, CellLook::kNormal, 8},
    {633, 430, 10, 15, 143, 1, CellArt::kDigit, CellLook::kNormal, 7},
    {1014, 432, 10, 15, 144, 1, CellArt::kDigit, CellLook::kNormal, 6},
    {633, 447, 10, 15, 145, 1, CellArt::kDigit, CellLook::kNormal, 5},
    {1014, 449, 10, 15, 146, 1, CellArt::kDigit, CellLook::kNormal, 4},
    {633, 464, 8, 18, 147, 1, CellArt::kKnob, CellLook::kNormal, 3},
    {1014, 466, 8, 18, 148, 1, CellArt::kKnob, CellLook::kNormal, 2},
    {633, 484, 8, 18, 149, 1, CellArt::kKnob, CellLook::kPressed, 1},
    {1014, 486, 8, 18, 150, 1, CellArt::kKnob, CellLook::kHover, 1},
    {633, 504, 8, 18, 151, 1, CellArt::kKnob, CellLook::kNormal, 1},
    {1014, 506, 8, 18, 152, 1, CellArt::kKnob, CellLook::kNormal, 3},
    {1014, 526, 8, 18, 153, 1, CellArt::kKnob, CellLook::kHover, 2},
    {898, 530, 8, 18, 154, 1, CellArt::kKnob, CellLook::kPressed, 2},
    {1013, 597, 8, 18, 155, 1, CellArt::kKnob, CellLook::kNormal, 3},
    {920, 598, 8, 18, 156, 1, CellArt::kKnob, CellLook::kNormal, 0},
    {1013, 617, 8, 18, 157, 1, CellArt::kKnob, CellLook::kHover, 0},
    {1013, 637, 8, 18, 158, 1, CellArt::kKnob, CellLook::kPressed, 0},
    {8, 8, 267, 56, 159, 40, CellArt::kBodyRow, CellLook::kNormal, 7},
    {8, 65, 267, 56, 160, 40, CellArt::kBodyRow, CellLook::kNormal, 8},
    {8, 122, 267, 56, 161, 40, CellArt::kBodyRow, CellLook::kNormal, 9},
    {8, 179, 267, 56, 162, 40, CellArt::kBodyRow, CellLook::kNormal, 0},
    {8, 236, 267, 56, 163, 40, CellArt::kBodyRow, CellLook::kNormal, 10},
    {8, 293, 267, 56, 164, 40, CellArt::kBodyRow, CellLook::kNormal, 11},
    {374, 180, 263, 104, 165, 40, CellArt::kColourGroup, CellLook::kNormal, 6},
    {8, 350, 267, 56, 166, 40, CellArt::kBodyRow, CellLook::kNormal, 1},
    {0, 0, 0, 0, 167, 40, CellArt::kUnused, CellLook::kNormal, 0},
    {0, 0, 0, 0, 168, 40, CellArt::kUnused, CellLook::kNormal, 0},
    {8, 407, 267, 56, 169, 40, CellArt::kBodyRow, CellLook::kNormal, 12},
    {8, 464, 267, 56, 170, 40, CellArt::kBodyRow, CellLook::kNormal, 3},
    {8, 521, 267, 56, 171, 40, CellArt::kBodyRow, CellLook::kNormal, 2},
    {0, 0, 0, 0, 172, 40, CellArt::kUnused, CellLook::kNormal, 0},
    {0, 0, 0, 0, 173, 40, CellArt::kUnused, CellLook::kNormal, 0},
    {372, 8, 267, 56, 174, 40, CellArt::kBodyRow, CellLook::kNormal, 14},
    {372, 65, 267, 56, 175, 40, CellArt::kBodyRow, CellLook::kNormal, 4},
    {372, 122, 267, 56, 176, 40, CellArt::kBodyRow, CellLook::kNormal, 5},
    {374, 286, 263, 104, 177, 40, CellArt::kColourGroup, CellLook::kNormal, 7},
    {374, 394, 88, 20, 178, 40, CellArt::kSlidersButton, CellLook::kNormal, 6},
    {847, 64, 88, 20, 179, 40, CellArt::kSlidersButton, CellLook::kHover, 6},
    {464, 394, 88, 20, 180, 40, CellArt::kSlidersButton, CellLook::kNormal, 7},
    {847, 86, 88, 20, 181, 40, CellArt::kSlidersButton, CellLook::kHover, 7},
    {284, 208, 48, 38, 182, 40, CellArt::kBodyTab, CellLook::kNormal, 5},
    {951, 0, 48, 38, 183, 40, CellArt::kBodyTab, CellLook::kPressed, 5},
    {647, 24, 48, 38, 184, 40, CellArt::kBodyTab, CellLook::kHover, 5},
    {8, 578, 150, 22, 185, 40, CellArt::kResetAll, CellLook::kNormal, 0},
    {647, 0, 150, 22, 186, 40, CellArt::kResetAll, CellLook::kPressed, 0},
    {799, 0, 150, 22, 187, 40, CellArt::kResetAll, CellLook::kHover, 0},
    {340, 8, 14, 22, 188, 40, CellArt::kResetButton, CellLook::kNormal, 1},
    {1001, 0, 14, 22, 189, 40, CellArt::kResetButton, CellLook::kPressed, 1},
    {1001, 24, 14, 22, 190, 40, CellArt::kResetButton, CellLook::kHover, 1},
    {340, 32, 14, 22, 191, 40, CellArt::kResetButton, CellLook::kNormal, 0},
    {997, 48, 14, 22, 192, 40, CellArt::kResetButton, CellLook::kPressed, 0},
    {997, 72, 14, 22, 193, 40, CellArt::kResetButton, CellLook::kHover, 0},
    {284, 8, 48, 38, 194, 40, CellArt::kBodyTab, CellLook::kNormal, 0},
    {697, 24, 48, 38, 195, 40, CellArt::kBodyTab, CellLook::kPressed, 0},
    {747, 24, 48, 38, 196, 40, CellArt::kBodyTab, CellLook::kHover, 0},
    {284, 48, 48, 38, 197, 40, CellArt::kBodyTab, CellLook::kNormal, 1},
    {797, 24, 48, 38, 198, 40, CellArt::kBodyTab, CellLook::kPressed, 1},
    {847, 24, 48, 38, 199, 40, CellArt::kBodyTab, CellLook::kHover, 1},
    {284, 88, 48, 38, 200, 40, CellArt::kBodyTab, CellLook::kNormal, 2},
    {897, 24, 48, 38, 201, 40, CellArt::kBodyTab, CellLook::kPressed, 2},
    {947, 40, 48, 38, 202, 40, CellArt::kBodyTab, CellLook::kHover, 2},
    {284, 168, 48, 38, 203, 40, CellArt::kBodyTab, CellLook::kNormal, 4},
    {647, 64, 48, 38, 204, 40, CellArt::kBodyTab, CellLook::kPressed, 4},
    {697, 64, 48, 38, 205, 40, CellArt::kBodyTab, CellLook::kHover, 4},
    {284, 128, 48, 38, 206, 40, CellArt::kBodyTab, CellLook::kNormal, 3},
    {747, 64, 48, 38, 207, 40, CellArt::kBodyTab, CellLook::kPressed, 3},
    {797, 64, 48, 38, 208, 40, CellArt::kBodyTab, CellLook::kHover, 3},
    {660, 700, 20, 20, 209, 40, CellArt::kSkinSample, CellLook::kNormal, 0},
    {684, 700, 20, 20, 210, 40, CellArt::kSkinSample, CellLook::kNormal, 1},
    {708, 700, 20, 20, 211, 40, CellArt::kSkinSample, CellLook::kNormal, 2},
    {732, 700, 20, 20, 212, 40, CellArt::kSkinSample, CellLook::kNormal, 3},
    {756, 700, 20, 20, 213, 40, CellArt::kSkinSample, CellLook::kNormal, 4},
    {780, 700, 20, 20, 214, 40, CellArt::kSkinSample, CellLook::kNormal, 5},
    {804, 700, 20, 20, 215, 40, CellArt::kSkinSample, CellLook::kNormal, 6},
    {828, 700, 20, 20, 216, 40, CellArt::kSkinSample, CellLook::kNormal, 7},
    {852, 700, 20, 20, 217, 40, CellArt::kSkinSample, CellLook::kNormal, 8},
    {660, 724, 20, 20, 218, 40, CellArt::kSkinSample, CellLook::kNormal, 9},
    {684, 724, 20, 20, 219, 40, CellArt::kSkinSample, CellLook::kNormal, 10},
    {708, 724, 20, 20, 220, 40, CellArt::kSkinSample, CellLook::kNormal, 11},
    {732, 724, 20, 20, 221, 40, CellArt::kSkinSample, CellLook::kNormal, 12},
    {756, 724, 20, 20, 222, 40, CellArt::kSkinSample, CellLook::kNormal, 13},
    {780, 724, 20, 20, 223, 40, CellArt::kSkinSample, CellLook::kNormal, 14},
    {804, 724, 20, 20, 224, 40, CellArt::kSkinSample, CellLook::kNormal, 15},
    {828, 724, 20, 20, 225, 40, CellArt::kSkinSample, CellLook::kNormal, 16},
    {852, 724, 20, 20, 226, 40, CellArt::kSkinSample, CellLook::kNormal, 17},
    {660, 748, 20, 20, 227, 40, CellArt::kSkinSample, CellLook::kNormal, 18},
    {684, 748, 20, 20, 228, 40, CellArt::kSkinSample, CellLook::kNormal, 19},
    {708, 748, 20, 20, 229, 40, CellArt::kSkinSample, CellLook::kNormal, 20},
    {732, 748, 20, 20, 230, 40, CellArt::kSkinSample, CellLook::kNormal, 21},
    {756, 748, 20, 20, 231, 40, CellArt::kSkinSample, CellLook::kNormal, 22},
    {780, 748, 20, 20, 232, 40, CellArt::kSkinSample, CellLook::kNormal, 23},
    {804, 748, 20, 20, 233, 40, CellArt::kSkinSample, CellLook::kNormal, 24},
    {828, 748, 20, 20, 234, 40, CellArt::kSkinSample, CellLook::kNormal, 25},
    {852, 748, 20, 20, 235, 40, CellArt::kSkinSample, CellLook::kNormal, 26},
    {8, 8, 283, 50, 236, 41, CellArt::kPresetButton, CellLook::kNormal, 0},
    {293, 8, 283, 50, 237, 41, CellArt::kPresetButton, CellLook::kPressed, 0},
    {578, 8, 283, 50, 238, 41, CellArt::kPresetButton, CellLook::kHover, 0},
    {8, 59, 283, 50, 239, 41, CellArt::kPresetButton, CellLook::kNormal, 1},
    {293, 59, 283, 50, 240, 41, CellArt::kPresetButton, CellLook::kPressed, 1},
    {578, 59, 283, 50, 241, 41, CellArt::kPresetButton, CellLook::kHover, 1},
    {8, 110, 283, 50, 242, 41, CellArt::kPresetButton, CellLook::kNormal, 2},
    {293, 110, 283, 50, 243, 41, CellArt::kPresetButton, CellLook::kPressed, 2},
    {578, 110, 283, 50, 244, 41, CellArt::kPresetButton, CellLook::kHover, 2},
    {8, 161, 283, 50, 245, 41, CellArt::kPresetButton, CellLook::kNormal, 3},
    {293, 161, 283, 50, 246, 41, CellArt::kPresetButton, CellLook::kPressed, 3},
    {578, 161, 283, 50, 247, 41, CellArt::kPresetButton, CellLook::kHover, 3},
    {8, 212, 283, 50, 248, 41, CellArt::kPresetButton, CellLook::kNormal, 4},
    {293, 212, 283, 50, 249, 41, CellArt::kPresetButton, CellLook::kPressed, 4},
    {578, 212, 283, 50, 250, 41, CellArt::kPresetButton, CellLook::kHover, 4},
    {8, 263, 283, 50, 251, 41, CellArt::kPresetButton, CellLook::kNormal, 5},
    {293, 263, 283, 50, 252, 41, CellArt::kPresetButton, CellLook::kPressed, 5},
    {578, 263, 283, 50, 253, 41, CellArt::kPresetButton, CellLook::kHover, 5},
    {8, 314, 283, 50, 254, 41, CellArt::kPresetButton, CellLook::kNormal, 6},
    {293, 314, 283, 50, 255, 41, CellArt::kPresetButton, CellLook::kPressed, 6},
    {578, 314, 283, 50, 256, 41, CellArt::kPresetButton, CellLook::kHover, 6},
    {8, 365, 283, 50, 257, 41, CellArt::kPresetButton, CellLook::kNormal, 7},
    {293, 365, 283, 50, 258, 41, CellArt::kPresetButton, CellLook::kPressed, 7},
    {578, 365, 283, 50, 259, 41, CellArt::kPresetButton, CellLook::kHover, 7},
    {8, 416, 283, 50, 260, 41, CellArt::kPresetButton, CellLook::kNormal, 8},
    {293, 416, 283, 50, 261, 41, CellArt::kPresetButton, CellLook::kPressed, 8},
    {578, 416, 283, 50, 262, 41, CellArt::kPresetButton, CellLook::kHover, 8},
    {8, 467, 283, 50, 263, 41, CellArt::kUnused, CellLook::kNormal, 9},
    {293, 467, 283, 50, 264, 41, CellArt::kUnused, CellLook::kPressed, 9},
    {578, 467, 283, 50, 265, 41, CellArt::kUnused, CellLook::kHover, 9},
    {8, 518, 283, 50, 266, 41, CellArt::kPresetButton, CellLook::kNormal, 10},
    {293, 518, 283, 50, 267, 41, CellArt::kPresetButton, CellLook::kPressed, 10},
    {578, 518, 283, 50, 268, 41, CellArt::kPresetButton, CellLook::kHover, 10},
    {8, 569, 283, 50, 269, 41, CellArt::kPresetButton, CellLook::kNormal, 11},
    {293, 569, 283, 50, 270, 41, CellArt::kPresetButton, CellLook::kPressed, 11},
    {578, 569, 283, 50, 271, 41, CellArt::kPresetButton, CellLook::kHover, 11},
    {8, 620, 283, 50, 272, 41, CellArt::kPresetButton, CellLook::kNormal, 12},
    {293, 620, 283, 50, 273, 41, CellArt::kPresetButton, CellLook::kPressed, 12},
    {578, 620, 283, 50, 274, 41, CellArt::kPresetButton, CellLook::kHover, 12},
    {8, 671, 283, 50, 275, 41, CellArt::kPresetButton, CellLook::kNormal, 13},
    {293, 671, 283, 50, 276, 41, CellArt::kPresetButton, CellLook::kPressed, 13},
    {578, 671, 283, 50, 277, 41, CellArt::kPresetButton, CellLook::kHover, 13},
    {8, 722, 283, 50, 278, 41, CellArt::kPresetButton, CellLook::kNormal, 14},
    {293, 722, 283, 50, 279, 41, CellArt::kPresetButton, CellLook::kPressed, 14},
    {578, 722, 283, 50, 280, 41, CellArt::kPresetButton, CellLook::kHover, 14},
};

// The cell table the screen searches: cells 0..280 and a closing record of -1s.
inline constexpr std::array<UiCell, kUiCellCount + 1> kUiCells = [] {
  // The braces zero every record. They are also needed for evaluation at compile time, since
  // before C++20 a constexpr function may not declare an uninitialised variable.
  std::array<UiCell, kUiCellCount + 1> cells{};
  // Stops one short of the array's size, leaving the last record for the closing entry.
  for (int i = 0; i < kUiCellCount; ++i) {
    const UiCellDef& d = kUiCellDefs[i];
    // Copies by position and drops art, look and param. Cell 12 becomes {368, 536, 137, 101, 12,
    // 1}. The record's number equals its index only because the rows above are kept in number
    // order.
    cells[i] = {d.x, d.y, d.w, d.h, d.number, d.sheet};
  }
  // A search by number can stop here without knowing the count, because no cell is numbered -1.
  // The width of -1 also sets it apart from an empty slot, which has width 0 and a number of its
  // own.
  cells[kUiCellCount] = {-1, -1, -1, -1, -1, -1};
  // The lambda is called on the spot and its result initialises an inline constexpr variable, so
  // nothing is built at run time and all sources that include the header share one table.
  return cells;
}();

// Colours (0x00RRGGBB) of the 27 swatch samples of colour groups 0..5 (cells
// 99..125, by the sample's param) and of groups 6 and 7 (cells 209..235). The
// generator paints each sample in its colour; the editor reads the colours back
// from the sheets' top-left sample pixels.
inline constexpr uint32_t kFaceHairSwatchColours[kSwatchesPerGroup] = {
    0x101014, 0x2B2226, 0x4A3228, 0x6B4A33, 0x8C6543, 0xB0875A, 0xD6B27A, 0xF0D9A0, 0xFFF3D6,
    0x7A1F2B, 0xB8333F, 0xE8603C, 0xF29A3F, 0xF7D14C, 0x9BC94A, 0x3FA46A, 0x2F8FA6, 0x3D6FD1,
    0x26307A, 0x6A44C2, 0xA657D8, 0xE07CC0, 0xF7A8C8, 0xC8C8D2, 0x8A8A96, 0x4E5060, 0xFFFFFF,
};
// Indexed by 9 * row + column, like the sample's param. Row 1, column 0 is index 9, 0xCC8E6E,
// painted in cell 218. Groups 6 and 7 share these samples. Editing a value here reaches the editor
// only once sheet 40 has been drawn again.
inline constexpr uint32_t kSkinSwatchColours[kSwatchesPerGroup] = {
    0xFFF0E8, 0xFFE8E0, 0xFCE0D2, 0xF8D8C4, 0xF5CDB4, 0xF0C2A4, 0xE8B494, 0xE0A888, 0xD89C7C,
    0xCC8E6E, 0xC08062, 0xB07256, 0xA0644A, 0x8E5640, 0x7C4A36, 0x6A3E2E, 0x583426, 0x462A20,
    0xFFE4EC, 0xF8D0DC, 0xF0E0C8, 0xE8D4B0, 0xDCE8F0, 0xC8DCE8, 0xE0E0E0, 0xC0C0C8, 0x9CA0B0,
};

// The sample cell of swatch (row, column) of groups 0..5: list S by index 9 row + column.
inline constexpr int kFaceHairSampleCells[kSwatchesPerGroup] = {
    110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123,
    124, 109, 108, 107, 106, 99,  105, 104, 103, 102, 101, 100, 125};
// Row 2, column 3 gives 209 + 18 + 3 = 230, the sample with param 21. Rows run 0..2 and columns
// 0..8, ending at 235; row 3 would already give 236, a preset button on another sheet. The rule
// holds only while cells 209..235 stay consecutive and in param order.
inline constexpr int kSkinSampleCellBase = 209;  // groups 6 and 7: 209 + 9 row + column
