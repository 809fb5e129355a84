// The sheet cells of the costume editor's screen ("data/ui/01b.bmp", 1024 x
// 1024, 32 bits, texture slot 1): the size and the look of every cell, and
// their places on the sheet, packed from the sizes at compile time. The
// editor reads the rectangles, tools/mkdata draws the sheet from the same
// table, so the two cannot drift apart. Cells 0 (the main panel) and 101 (the
// palette grip) keep fixed places; unused numbers have an empty rectangle.
#pragma once

#include <algorithm>
#include <array>

#include "editors/edit_screen/ui_cell.h"
#include "ostra/screen/costume_screen_limits.h"

// One sheet cell without its place: its number is its index in kSizes and its position comes from
// Pack, so an entry's size can change without moving coordinates by hand. A width of 0 marks an
// unused number. What param means depends on art: a page, a tab category, a button kind or a
// palette.
struct CostumeCellSize {
  int w, h;
  CellArt art;
  CellLook look;
  int param;
};

namespace costume_cells {

using A = CellArt;
using L = CellLook;
// Filler for unused numbers. It holds the index so that later cells keep the numbers the element
// table uses; removing one would shift every cell after it.
constexpr CostumeCellSize None{0, 0, A::kUnused, L::kNormal, 0};
// The look is passed for each cell because the numbers do not run in look order: cell 12 is page 1
// normal, while cell 13 is page 2 hover.
constexpr CostumeCellSize Page(int page, L look) { return {104, 34, A::kCostumePage, look, page}; }
// Tabs come in two widths, each 2 pixels less than the step between tabs in the element table: 76
// for a step of 78, 54 for a step of 56.
constexpr CostumeCellSize Tab(int w, int category, L look) { return {w, 28, A::kCostumeTab, look, category}; }
// Kind 0 is the open button (cells 28, 34, 29) and kind 1 is save under a new name (35, 36, 32).
constexpr CostumeCellSize File(int kind, L look) { return {150, 44, A::kFileButton, look, kind}; }
// Kind 0 is zoom in (cells 51, 52, 47) and kind 1 is zoom out (48, 50, 49).
constexpr CostumeCellSize Zoom(int kind, L look) { return {60, 60, A::kZoomButton, look, kind}; }
// The palette number is the row in kPalettes of the element table. Palettes 0 and 1 use a label 39
// wide, the others 100.
constexpr CostumeCellSize Label(int palette, int w) { return {w, 70, A::kPaletteLabel, L::kNormal, palette}; }
// A slot's frame is placed 17 pixels below the palette's top, so 17 + 53 gives the 70 of the label
// and the end cap. The width of 69 is also the step between slots; changing it here means changing
// the element table too.
constexpr CostumeCellSize Frame(int palette) { return {69, 53, A::kPaletteCell, L::kNormal, palette}; }
// The one-pixel right edge of a palette, placed after its last slot: with 5 slots at x = 69 * 5 +
// 1 = 346.
constexpr CostumeCellSize End(int palette) { return {1, 70, A::kPaletteEnd, L::kNormal, palette}; }
constexpr int kAccessoryTabWidth = 54, kWearTabWidth = 76;

// Cells in number order. The page buttons, tabs and file buttons are (normal,
// hover, pressed) as the element table names them; their params say which.
inline constexpr CostumeCellSize kSizes[kCostumeCellCount] = {
    /* 0 */ {366, 625, A::kMainPanel, L::kNormal, 1},
    /* 1 */ {19, 428, A::kScrollFrame, L::kNormal, 0},
    /* 2 */ {1, 383, A::kScrollThumb, L::kNormal, 0},
    /* 3 */ {137, 101, A::kThumbPlate, L::kNormal, 0},
    /* 4 */ {137, 101, A::kThumbPlate, L::kHover, 0},
    /* 5 */ {141, 105, A::kWornFrame, L::kNormal, 1},
    /* 6 */ {141, 105, A::kWornFrame, L::kHover, 1},
    /* 7 */ {137, 101, A::kRemovePicture, L::kNormal, 0},
    /* 8 */ {24, 24, A::kWearMarker, L::kNormal, 0},
    /* 9 */ {24, 24, A::kUnavailableMarker, L::kNormal, 0},
    /* 10 */ {137, 101, A::kUnavailableFrame, L::kNormal, 0},
    /* 11 */ {137, 101, A::kUnavailablePicture, L::kNormal, 0},
    /* 12 */ Page(1, L::kNormal),
    /* 13 */ Page(2, L::kHover),
    /* 14 */ Page(0, L::kNormal),
    /* 15 */ Page(2, L::kPressed),
    /* 16 */ Page(0, L::kHover),
    /* 17 */ Page(0, L::kPressed),
    /* 18 */ Page(1, L::kPressed),
    /* 19 */ Page(2, L::kNormal),
    /* 20 */ Page(1, L::kHover),
    /* 21 */ Label(6, 100),
    /* 22 */ Label(3, 100),
    /* 23 */ Label(7, 100),
    /* 24 */ Label(2, 100),
    /* 25 */ Label(4, 100),
    /* 26 */ Label(5, 100),
    /* 27 */ {322, 19, A::kVariationStrip, L::kNormal, 0},
    /* 28 */ File(0, L::kNormal),
    /* 29 */ File(0, L::kPressed),
    /* 30 */ {150, 44, A::kPaletteButton, L::kHover, 0},
    /* 31 */ {150, 44, A::kPaletteButton, L::kNormal, 0},
    /* 32 */ File(1, L::kPressed),
    /* 33 */ {150, 44, A::kPaletteButton, L::kPressed, 0},
    /* 34 */ File(0, L::kHover),
    /* 35 */ File(1, L::kNormal),
    /* 36 */ File(1, L::kHover),
    /* 37 */ Frame(4),
    /* 38 */ Frame(5),
    /* 39 */ Frame(0),
    /* 40 */ Frame(3),
    /* 41 */ Frame(2),
    /* 42 */ Frame(6),
    /* 43 */ Frame(7),
    /* 44 */ Frame(1),
    /* 45 */ Label(1, 39),
    /* 46 */ Label(0, 39),
    /* 47 */ Zoom(0, L::kPressed),
    /* 48 */ Zoom(1, L::kNormal),
    /* 49 */ Zoom(1, L::kPressed),
    /* 50 */ Zoom(1, L::kHover),
    /* 51 */ Zoom(0, L::kNormal),
    /* 52 */ Zoom(0, L::kHover),
    /* 53 */ Tab(kWearTabWidth, 14, L::kNormal),
    /* 54 */ Tab(kWearTabWidth, 14, L::kHover),
    /* 55 */ Tab(kWearTabWidth, 14, L::kPressed),
    /* 56 */ Tab(kWearTabWidth, 22, L::kPressed),
    /* 57 */ Tab(kWearTabWidth, 22, L::kHover),
    /* 58 */ Tab(kWearTabWidth, 15, L::kNormal),
    /* 59 */ Tab(kWearTabWidth, 20, L::kHover),
    /* 60 */ Tab(kWearTabWidth, 21, L::kPressed),
    /* 61 */ Tab(kWearTabWidth, 21, L::kHover),
    /* 62 */ Tab(kWearTabWidth, 21, L::kNormal),
    /* 63 */ Tab(kWearTabWidth, 20, L::kPressed),
    /* 64 */ Tab(kWearTabWidth, 20, L::kNormal),
    /* 65 */ Tab(kWearTabWidth, 15, L::kHover),
    /* 66 */ Tab(kWearTabWidth, 12, L::kNormal),
    /* 67 */ Tab(kWearTabWidth, 12, L::kHover),
    /* 68 */ Tab(kWearTabWidth, 13, L::kPressed),
    /* 69 */ Tab(kWearTabWidth, 15, L::kPressed),
    /* 70 */ Tab(kWearTabWidth, 22, L::kNormal),
    /* 71 */ Tab(kWearTabWidth, 13, L::kHover),
    /* 72 */ Tab(kWearTabWidth, 13, L::kNormal),
    /* 73 */ Tab(kWearTabWidth, 12, L::kPressed),
    /* 74 */ None,
    /* 75 */ None,
    /* 76 */ None,
    /* 77 */ None,
    /* 78 */ None,
    /* 79 */ None,
    /* 80 */ Tab(kAccessoryTabWidth, 24, L::kNormal),
    /* 81 */ Tab(kAccessoryTabWidth, 27, L::kPressed),
    /* 82 */ Tab(kAccessoryTabWidth, 27, L::kHover),
    /* 83 */ Tab(kAccessoryTabWidth, 27, L::kNormal),
    /* 84 */ Tab(kAccessoryTabWidth, 24, L::kHover),
    /* 85 */ Tab(kAccessoryTabWidth, 25, L::kHover),
    /* 86 */ Tab(kAccessoryTabWidth, 25, L::kNormal),
    /* 87 */ Tab(kAccessoryTabWidth, 23, L::kPressed),
    /* 88 */ Tab(kAccessoryTabWidth, 23, L::kHover),
    /* 89 */ Tab(kAccessoryTabWidth, 24, L::kPressed),
    /* 90 */ Tab(kAccessoryTabWidth, 26, L::kPressed),
    /* 91 */ Tab(kAccessoryTabWidth, 26, L::kHover),
    /* 92 */ Tab(kAccessoryTabWidth, 26, L::kNormal),
    /* 93 */ Tab(kAccessoryTabWidth, 25, L::kPressed),
    /* 94 */ Tab(kAccessoryTabWidth, 28, L::kNormal),
    /* 95 */ Tab(kAccessoryTabWidth, 28, L::kHover),
    /* 96 */ Tab(kAccessoryTabWidth, 23, L::kNormal),
    /* 97 */ Tab(kAccessoryTabWidth, 28, L::kPressed),
    /* 98 */ {44, 40, A::kCameraReset, L::kNormal, 0},
    /* 99 */ {44, 40, A::kCameraReset, L::kPressed, 0},
    /* 100 */ {44, 40, A::kCameraReset, L::kHover, 0},
    /* 101 */ {39, 17, A::kGrip, L::kNormal, 0},
    /* 102 */ None,
    /* 103 */ {30, 15, A::kVariationFrame, L::kPressed, 0},
    /* 104 */ {30, 15, A::kVariationFrame, L::kHover, 0},
    /* 105 */ {30, 15, A::kVariationButton, L::kNormal, 0},
    /* 106 */ {30, 15, A::kVariationMarker, L::kNormal, 0},
    /* 107 */ {30, 15, A::kVariationFrame, L::kNormal, 0},
    /* 108 */ None,
    /* 109 */ None,
    /* 110 */ {17, 17, A::kArrowUp, L::kPressed, 0},
    /* 111 */ None,
    /* 112 */ None,
    /* 113 */ {17, 17, A::kArrowUp, L::kHover, 0},
    /* 114 */ {17, 17, A::kArrowUp, L::kNormal, 0},
    /* 115 */ {17, 17, A::kArrowDown, L::kPressed, 0},
    /* 116 */ {17, 17, A::kArrowDown, L::kHover, 0},
    /* 117 */ {17, 17, A::kArrowDown, L::kNormal, 0},
    /* 118 */ None,
    /* 119 */ None,
    /* 120 */ {13, 13, A::kKnob, L::kHover, 2},
    /* 121 */ {13, 13, A::kKnob, L::kPressed, 2},
    /* 122 */ None,
    /* 123 */ {13, 13, A::kKnob, L::kNormal, 2},
    /* 124 */ None,
    /* 125 */ End(6),
    /* 126 */ End(2),
    /* 127 */ End(3),
    /* 128 */ End(5),
    /* 129 */ End(0),
    /* 130 */ End(7),
    /* 131 */ End(1),
    /* 132 */ End(4),
};

// A cell whose place is set by hand. Its size still comes from kSizes.
struct Fixed {
  int cell, x, y;
};
// Pack takes these places as given and does not test them against each other, so a new entry must
// be kept clear of the others here.
inline constexpr Fixed kFixed[] = {{0, 2, 2}, {101, 494, 382}};
// Shelves start at the sheet's left edge: beside the main panel a place moves
// right past it, below the panel the whole width is free.
inline constexpr int kPackLeft = 2;
// The right limit is exclusive: a cell may end exactly at 1022, which leaves 2 pixels to the
// sheet's edge.
inline constexpr int kPackRight = 1022;
inline constexpr int kGap = 2;

// Both rectangles are half-open, so touching edges do not count as an overlap. Pack relies on this
// when it puts a cell exactly at the edge of a fixed cell's margin.
constexpr bool Overlaps(int x, int y, int w, int h, int fx, int fy, int fw, int fh) {
  return x < fx + fw && fx < x + w && y < fy + fh && fy < y + h;
}

// Shelves from the top, tallest cells first, each cell 2 pixels from the next;
// a place that would cover a fixed cell moves right past it.
constexpr std::array<UiCellDef, kCostumeCellCount> Pack() {
  // The result is indexed by cell number; order holds cell numbers in placing order. Changing a
  // height can therefore move many cells on the sheet, but never changes their numbers.
  std::array<UiCellDef, kCostumeCellCount> out{};
  std::array<int, kCostumeCellCount> order{};
  for (int i = 0; i < kCostumeCellCount; ++i) order[i] = i;
  // A stable insertion sort (std::stable_sort is not constexpr).
  for (int i = 1; i < kCostumeCellCount; ++i)
    for (int j = i; j > 0 && kSizes[order[j]].h > kSizes[order[j - 1]].h; --j) std::swap(order[j], order[j - 1]);
  // Every number gets its record first, with an empty rectangle. Cells skipped below keep that
  // rectangle.
  for (int i = 0; i < kCostumeCellCount; ++i) {
    const CostumeCellSize& c = kSizes[i];
    out[i] = {0, 0, 0, 0, i, kCostumeSheetTexture, c.art, c.look, c.param};
  }
  // Fixed cells must be filled in before the placing loop, which reads their rectangles from out
  // to keep clear of them.
  for (const Fixed& f : kFixed) {
    out[f.cell].x = f.x;
    out[f.cell].y = f.y;
    out[f.cell].w = kSizes[f.cell].w;
    out[f.cell].h = kSizes[f.cell].h;
  }
  // The next free place, and the tallest height placed on the current shelf so far.
  int x = kPackLeft, y = kGap, shelf = 0;
  for (int i : order) {
    const CostumeCellSize& c = kSizes[i];
    bool fixed = false;
    for (const Fixed& f : kFixed) fixed = fixed || f.cell == i;
    if (fixed || c.w == 0) continue;
    // Repeats until a pass moves nothing, because stepping past a fixed cell can push the place
    // over the right limit, and a new shelf can start on a fixed cell again. Cell 7, 137 wide,
    // arrives at x = 958, wraps to (2, 432), meets the main panel and ends at (370, 432).
    for (bool moved = true; moved;) {
      moved = false;
      if (x + c.w > kPackRight) {
        x = kPackLeft;
        // The first shelf is 428 high because of cell 1, so the second starts at 2 + 428 + 2 =
        // 432.
        y += shelf + kGap;
        shelf = 0;
      }
      for (const Fixed& f : kFixed) {
        const UiCellDef& d = out[f.cell];
        // The fixed cell is widened by the gap on all sides: the main panel at (2, 2), 366 x 625,
        // blocks (0, 0) to (370, 629). The step right lands on x = 2 + 366 + 2 = 370, just
        // outside, so the same cell does not match again.
        if (Overlaps(x, y, c.w, c.h, d.x - kGap, d.y - kGap, d.w + 2 * kGap, d.h + 2 * kGap)) {
          x = d.x + d.w + kGap;
          moved = true;
        }
      }
    }
    out[i].x = x;
    out[i].y = y;
    out[i].w = c.w;
    out[i].h = c.h;
    x += c.w + kGap;
    // The height is kept before the next cell is tried, since a wrap uses it to find the next
    // shelf's top.
    shelf = std::max(shelf, c.h);
  }
  return out;
}

}  // namespace costume_cells

// Packed once at compile time and kept in number order, so a cell's definition is found by its
// number as index.
inline constexpr std::array<UiCellDef, kCostumeCellCount> kCostumeCellDefs = costume_cells::Pack();

// The table the screen searches: cells 0..132 and the closing record, whose
// number is 133 and every other field -1.
inline constexpr std::array<UiCell, kCostumeCellCount + 1> kCostumeCells =
    CellSearchTable<kCostumeCellCount>(kCostumeCellDefs, kCostumeCellCount);
