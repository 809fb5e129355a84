// The costume screen's tables: the sheet cells whose places are fixed and the
// packing of the rest, the element table, the wear slots and the palettes'
// element numbering.
#include <gtest/gtest.h>

#include <vector>

#include "ostra/screen/costume_cell_table.h"
#include "ostra/screen/costume_element_table.h"
#include "ostra/screen/costume_screen.h"

namespace {

// The listed cells must match exactly. The rest of the sheet may be packed in any way, as long as
// every cell ends inside 1024 by 1024 and none covers another.
TEST(CostumeCells, TheGivenCellsHaveTheirSizesAndNoTwoCellsOverlapOnTheSheet) {
  struct Given {
    int cell, w, h;
  };
  std::vector<Given> given = {{0, 366, 625}, {3, 137, 101}, {4, 137, 101}, {5, 141, 105}, {6, 141, 105},
                              {7, 137, 101}, {11, 137, 101}, {27, 322, 19}, {45, 39, 70},  {46, 39, 70}};
  for (int c = 37; c <= 44; ++c) given.push_back({c, 69, 53});
  // One-pixel columns as tall as the 70-pixel slot cells: the palettes' end caps, each used by one
  // of the eight palettes.
  for (int c = 125; c <= 132; ++c) given.push_back({c, 1, 70});
  for (const Given& g : given) {
    EXPECT_EQ(kCostumeCells[g.cell].w, g.w) << g.cell;
    EXPECT_EQ(kCostumeCells[g.cell].h, g.h) << g.cell;
  }
  // These widths may vary within a range, so redrawing one a few pixels wider passes, but the
  // height is fixed.
  for (int c = 21; c <= 26; ++c) {
    EXPECT_GE(kCostumeCells[c].w, 95) << c;
    EXPECT_LE(kCostumeCells[c].w, 105) << c;
    EXPECT_EQ(kCostumeCells[c].h, 70) << c;
  }
  EXPECT_EQ(kCostumeCells[0].x, 2);
  EXPECT_EQ(kCostumeCells[0].y, 2);
  // The grip is the first cell of every palette root. Its height of 17 is also the y of the slot
  // frames, so changing one without the other opens a gap or an overlap.
  const UiCell& grip = kCostumeCells[101];
  EXPECT_EQ((std::vector<int>{grip.x, grip.y, grip.w, grip.h}), (std::vector<int>{494, 382, 39, 17}));

  for (int i = 0; i < kCostumeCellCount; ++i) {
    const UiCell& a = kCostumeCells[i];
    EXPECT_EQ(a.number, i);
    EXPECT_EQ(a.sheet, 1);
    EXPECT_GE(a.x, 0) << i;
    EXPECT_LE(a.x + a.w, 1024) << i;
    EXPECT_LE(a.y + a.h, 1024) << i;
    // Starting at i + 1 compares each pair once and never a cell with itself.
    for (int j = i + 1; j < kCostumeCellCount; ++j) {
      const UiCell& b = kCostumeCells[j];
      // Edges are half-open, so cells may touch: cell 0 starts at x 2 and is 366 wide, and a
      // neighbour at x 368 passes while one at 367 on the same rows fails. Cells of zero width
      // take no room and are skipped.
      const bool overlap = a.w && b.w && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
      EXPECT_FALSE(overlap) << i << " and " << j;
    }
  }
  // The array holds one record beyond the counted cells, and its x of -1 sets it apart from the
  // real ones, whose x is at least 0.
  const UiCell& end = kCostumeCells[kCostumeCellCount];
  EXPECT_EQ(end.number, 133);
  EXPECT_EQ(end.x, -1);
}

TEST(CostumeElements, EveryIdOnceInOrderWithParentsBeforeChildrenAndTheClosingRecord) {
  const CostumeElementTable& t = InitialCostumeElementTable();
  for (int i = 0; i < kCostumeElementCount; ++i) {
    EXPECT_EQ(t[i].id, i);
    // A parent with a smaller id means one pass in id order meets it before its children, and it
    // rules out cycles. Roots pass with -1.
    EXPECT_LT(t[i].parent, i) << i;
    EXPECT_EQ(t[i].initialCell, -1) << i;
    EXPECT_EQ(t[i].state, 0) << i;
  }
  const ScreenElement& end = t[kCostumeBackground];
  EXPECT_EQ(end.id, 327);
  EXPECT_EQ(end.parent, -1);
  EXPECT_EQ(end.x, -1);
  EXPECT_EQ(end.cell[0], -1);
  // A few rows as the screen lays them out.
  EXPECT_EQ(t[13].x, 171);
  EXPECT_EQ(t[13].y, 482);
  EXPECT_EQ(t[13].parent, 5);
  EXPECT_EQ(t[326].parent, 13);
  EXPECT_EQ(t[64].x, 2 + 32 * 9);
  EXPECT_EQ(t[51].cell[2], 89);
}

TEST(WearSlots, SlotOfPartForEveryCategoryAndIndex) {
  for (int category = 0; category <= 33; ++category) {
    // The index runs one step past both ends of the five places 0 to 4, to catch an accessory
    // spilling into a neighbouring category's slots.
    for (int index = -1; index <= 5; ++index) {
      int expected = -1;
      if (category == 12 || category == 13) expected = 0;
      if (category == 20) expected = 1;
      if (category == 14 || category == 15) expected = 2;
      if (category == 21) expected = 3;
      if (category == 22) expected = 4;
      // Five slots per accessory category after the five clothing slots: category 25 at index 3
      // gives 5 + 10 + 3 = 18, and category 28 at index 4 gives 34, the last slot. Clothing
      // categories ignore the index.
      if (category >= 23 && category <= 28) expected = index >= 0 && index <= 4 ? 5 + 5 * (category - 23) + index : -1;
      EXPECT_EQ(CostumeScreen::SlotOfPart(index, category), expected) << category << " " << index;
    }
  }
}

TEST(WearSlots, ThumbnailAndOverlayElementsOfTheThirtyFiveSlots) {
  // Written out rather than computed, so a wrong formula in the screen cannot agree with itself
  // here. The jumps, such as 101 to 110, are where the next palette begins.
  const std::vector<int> thumbs = {100, 101, 110, 111, 112, 124, 125, 126, 127, 128, 142, 143,
                                   144, 145, 146, 160, 161, 162, 163, 164, 178, 179, 180, 181,
                                   182, 196, 197, 198, 199, 200, 214, 215, 216, 217, 218};
  const std::vector<int> overlays = {102, 103, 113, 114, 115, 129, 130, 131, 132, 133, 147, 148,
                                     149, 150, 151, 165, 166, 167, 168, 169, 183, 184, 185, 186,
                                     187, 201, 202, 203, 204, 205, 219, 220, 221, 222, 223};
  for (int s = 0; s < kWearSlotCount; ++s) {
    EXPECT_EQ(CostumeScreen::SlotThumbElement(s), thumbs[s]) << s;
    EXPECT_EQ(CostumeScreen::SlotOverlayElement(s), overlays[s]) << s;
    EXPECT_EQ(CostumeScreen::SlotOfThumbElement(thumbs[s]), s);
  }
  for (int s : {-1, 35}) {
    EXPECT_EQ(CostumeScreen::SlotThumbElement(s), -1);
    EXPECT_EQ(CostumeScreen::SlotOverlayElement(s), -1);
  }
}

TEST(WearPalettes, ElementsNumberFromTheGripThroughFramesEndCapThumbnailsAndOverlays) {
  const CostumeElementTable& t = InitialCostumeElementTable();
  const int roots[8] = {95, 104, 116, 134, 152, 170, 188, 206};
  // The slots add up to 35, one for each wear slot.
  const int slots[8] = {2, 3, 5, 5, 5, 5, 5, 5};
  const int ends[8] = {129, 131, 126, 127, 132, 128, 125, 130};
  int next = 95;
  for (int p = 0; p < 8; ++p) {
    const int r = roots[p], n = slots[p];
    EXPECT_EQ(r, next);
    EXPECT_EQ(CostumeScreen::PaletteOfElement(r), p);
    EXPECT_EQ(CostumeScreen::IsPaletteRoot(r), 1);
    // Only the grip itself answers for its palette; the element right after it does not.
    EXPECT_EQ(CostumeScreen::PaletteOfElement(r + 1), -1);
    EXPECT_EQ(t[r].cell[0], 101);
    EXPECT_EQ(t[r + 1].parent, r);
    // With n slots the frames start at r + 2, the end cap is r + 2 + n, then come n thumbnails and
    // n overlays. For the palette at 104 with 3 slots that is frames 106 to 108, cap 109,
    // thumbnails 110 to 112 and overlays 113 to 115. Each thumbnail hangs on its frame and each
    // overlay on its thumbnail.
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(t[r + 2 + k].x, 1 + 69 * k);
      EXPECT_EQ(t[r + 2 + k].y, 17);
      EXPECT_EQ(t[r + 3 + n + k].parent, r + 2 + k);
      EXPECT_EQ(t[r + 3 + 2 * n + k].parent, r + 3 + n + k);
    }
    EXPECT_EQ(t[r + 2 + n].cell[0], ends[p]);
    EXPECT_EQ(t[r + 2 + n].x, 69 * n + 1);
    // The palettes follow without gaps: 95 + 3 + 3 * 2 = 104 is the next root.
    next = r + 3 + 3 * n;
  }
  EXPECT_EQ(next, 224);
}

}  // namespace

// The zoom buttons are round and the camera reset between them is drawn at
// its own middle: every look of each of the three buttons keeps their
// middles on one line, and the zoom buttons' cells are square, or the round
// art is squeezed into an oval with the magnifier spilling out of it.
TEST(CostumeElements, TheCameraButtonsBelowTheViewAreRoundAndCentredOnOneLine) {
  const CostumeElementTable& t = InitialCostumeElementTable();
  const auto middleY = [&](int element, int look) {
    const UiCell& c = kCostumeCells[t[element].cell[look]];
    // Twice the middle, so that a cell of odd height keeps its half pixel in whole numbers.
    return 2 * t[element].y + c.h;
  };
  for (int look = 0; look < 3; ++look) {
    for (int zoom : {0, 2}) {
      const UiCell& c = kCostumeCells[t[zoom].cell[look]];
      EXPECT_EQ(c.w, c.h) << "zoom element " << zoom << ", look " << look;
      // An element has one y for all its looks, so a look drawn in a cell of another height would
      // move the middle; element 1 is the camera reset both zoom buttons are held to.
      EXPECT_EQ(middleY(zoom, look), middleY(1, look)) << "zoom element " << zoom << ", look " << look;
    }
  }
}
