// The initial element table of the costume screen, written in the screen's
// own terms: the buttons, the main panel with its list cells and marks, the
// scroll bar, the pages and tabs, the colour-variation strip, the eight wear
// palettes and the picture-less slider elements. The builder checks that
// every id 0..326 is defined exactly once.
#include "ostra/screen/costume_element_table.h"

#include "editors/edit_screen/screen_element_builder.h"

namespace {

constexpr int kNone = -1;

struct PaletteRow {
  int root, slots, firstSlot, label, frame, end, defaultY;
};
constexpr PaletteRow kPalettes[kPaletteCount] = {
    {95, 2, 0, 46, 39, 129, 0},     {104, 3, 2, 45, 44, 131, 70},   {116, 5, 5, 24, 41, 126, 210},
    {134, 5, 10, 22, 40, 127, 350}, {152, 5, 15, 25, 37, 132, 420}, {170, 5, 20, 26, 38, 128, 490},
    {188, 5, 25, 21, 42, 125, 140}, {206, 5, 30, 23, 43, 130, 280},
};

using TableBuilder = ElementTableBuilder<kCostumeElementCount>;

CostumeElementTable Build() {
  TableBuilder t;
  // Buttons of the screen.
  t.Add(0, kNone, 74, 626, 51, 52, 47);     // zoom in
  t.Add(1, kNone, 141, 636, 98, 100, 99);   // camera reset
  t.Add(2, kNone, 188, 626, 48, 50, 49);    // zoom out
  t.Add(3, kNone, 452, 620, 28, 34, 29);    // open
  t.Add(4, kNone, 452, 670, 35, 36, 32);    // save under a new name
  t.Add(35, kNone, 452, 570, 31, 30, 33);   // palette mode
  t.Add(36, kNone, 0, 0, 11, 11, 11);       // never shown: the not-available picture
  t.Add(37, kNone, 0, 0, 7, 7, 7);          // never shown: the remove picture

  // The main panel, its eight list cells with marker, frame and hover picture.
  t.AddSame(5, kNone, 612, 86, 0);
  for (int k = 0; k < 8; ++k) {
    t.AddSame(6 + k, 5, 25 + 146 * (k % 2), 155 + 109 * (k / 2), 3);
    t.AddSame(14 + k, 6 + k, 0, 0, 6);
    t.AddSame(319 + k, 6 + k, 0, 0, 10);
    t.AddSame(22 + k, 6 + k, 0, 0, 7);
  }

  // Scroll bar.
  t.AddSame(30, 5, 322, 155, 1);
  t.Add(31, 30, 1, 1, 114, 113, 110);
  t.Add(32, 30, 1, 410, 117, 116, 115);
  t.Add(33, 30, 9, 23, 2, 2, 2);
  t.Add(34, 30, 3, 17, 123, 120, 121);

  // Page buttons and the tabs of each page.
  t.Add(38, 5, 25, 19, 14, 16, 17);
  t.Add(39, 5, 135, 19, 12, 20, 18);
  t.Add(40, 5, 245, 19, 19, 13, 15);
  const int innerTabs[3][3] = {{66, 67, 73}, {64, 59, 63}, {72, 71, 68}};
  for (int i = 0; i < 3; ++i) t.Add(41 + i, 5, 66 + 78 * i, 123, innerTabs[i][0], innerTabs[i][1], innerTabs[i][2]);
  const int outerTabs[4][3] = {{53, 54, 55}, {62, 61, 60}, {58, 65, 69}, {70, 57, 56}};
  for (int i = 0; i < 4; ++i) t.Add(44 + i, 5, 27 + 78 * i, 123, outerTabs[i][0], outerTabs[i][1], outerTabs[i][2]);
  const int accessoryTabs[6][3] = {{83, 82, 81}, {96, 88, 87}, {94, 95, 97},
                                   {80, 84, 89}, {86, 85, 93}, {92, 91, 90}};
  for (int i = 0; i < 6; ++i)
    t.Add(48 + i, 5, 15 + 56 * i, 123, accessoryTabs[i][0], accessoryTabs[i][1], accessoryTabs[i][2]);

  // The colour-variation strip: buttons, their frames, the current marker and
  // frames that nothing shows.
  t.AddSame(54, 5, 22, 589, 27);
  for (int k = 0; k < 10; ++k) {
    t.Add(55 + k, 54, 2 + 32 * k, 2, 105, 105, 105);
    t.Add(65 + k, 54, 2 + 32 * k, 2, 107, 104, 103);
    t.Add(75 + k, 54, 2 + 32 * k, 2, 106, 106, 106);
    t.Add(85 + k, 54, 2 + 32 * k, 2, 104, 104, 104);
  }

  // The wear palettes: grip, label, one frame cell per slot, end cap, then the
  // slot thumbnails (in their frames) and an overlay on each thumbnail.
  for (const PaletteRow& p : kPalettes) {
    const int r = p.root, n = p.slots;
    t.Add(r, kNone, 0, p.defaultY, 101, 101, 101);
    t.Add(r + 1, r, 0, 0, p.label, p.label, p.label);
    for (int k = 0; k < n; ++k) t.Add(r + 2 + k, r, 1 + 69 * k, 17, p.frame, p.frame, p.frame);
    t.Add(r + 2 + n, r, 69 * n + 1, 0, p.end, p.end, p.end);
    for (int k = 0; k < n; ++k) {
      const int thumbnailCell = kPaletteSlotCellBase + p.firstSlot + k;
      t.Add(r + 3 + n + k, r + 2 + k, 0, 1, thumbnailCell, thumbnailCell, thumbnailCell);
      t.Add(r + 3 + 2 * n + k, r + 3 + n + k, 0, 0, kRemovePictureCell, kRemovePictureCell, kRemovePictureCell);
    }
  }

  // The hidden sliders: elements without pictures that only carry values.
  for (int id = 224; id <= 318; ++id) t.Add(id, kNone, 0, 0, kNone, kNone, kNone, kNone);
  return t.Finish();
}

}  // namespace

const CostumeElementTable& InitialCostumeElementTable() {
  static const CostumeElementTable table = Build();
  return table;
}

int PaletteRoot(int palette) { return palette >= 0 && palette < kPaletteCount ? kPalettes[palette].root : -1; }
int PaletteSlotCapacity(int palette) {
  return palette >= 0 && palette < kPaletteCount ? kPalettes[palette].slots : 0;
}
int PaletteFirstSlot(int palette) {
  return palette >= 0 && palette < kPaletteCount ? kPalettes[palette].firstSlot : -1;
}
int DefaultPaletteY(int palette) { return palette >= 0 && palette < kPaletteCount ? kPalettes[palette].defaultY : 0; }
