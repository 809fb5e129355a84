// The initial element table. Rows are written in the screen's own terms
// (page buttons, thumbnail cells, colour groups, body rows, ...); the builder
// checks at start that every id 0..319 is defined exactly once.
#include "editors/edit_screen/screen_element.h"
#include "editors/edit_screen/screen_element_builder.h"
#include "pindle/screen/pindle_screen.h"

namespace {

constexpr int kNone = -1;

using TableBuilder = ElementTableBuilder<kElementCount>;

// Three sliders of a colour group: tracks at (47, 27 + 27 k), knobs on them,
// three digits per slider at (195/205/215, 28 + 27 k) of the group panel.
void AddColourSliders(TableBuilder& t, int panel, int firstTrack, int trackCell, int knob1, int knob2, int knob3) {
  const int firstKnob = firstTrack + 3, firstDigit = firstTrack + 6;
  for (int k = 0; k < 3; ++k) {
    t.AddSame(firstTrack + k, panel, 47, 27 + 27 * k, trackCell);
    t.Add(firstKnob + k, firstTrack + k, 0, 0, knob1, knob2, knob3);
    for (int d = 0; d < 3; ++d) t.Add(firstDigit + 3 * k + d, panel, 195 + 10 * d, 28 + 27 * k, 138, 138, 138);
  }
}

// A body row: its background, a track at (8, 28), the knob on it and three
// digits at (195/205/215, 29). The track, knob and digits take the ids from
// firstPart on (the row's own id + 1 for every row but 43).
void AddBodyRow(TableBuilder& t, int row, int parent, int x, int y, int rowCell, int firstPart) {
  t.AddSame(row, parent, x, y, rowCell);
  t.AddSame(firstPart, row, 8, 28, 30);
  t.Add(firstPart + 1, firstPart, 0, 0, 156, 157, 158);
  for (int d = 0; d < 3; ++d) t.Add(firstPart + 2 + d, row, 195 + 10 * d, 29, 138, 138, 138);
}

ElementTable Build() {
  TableBuilder t;
  // Camera buttons and file actions, below the 3D view.
  t.Add(0, kNone, 74, 626, 31, 35, 33);    // zoom in while held
  t.Add(1, kNone, 141, 636, 89, 88, 87);   // reset the camera
  t.Add(2, kNone, 188, 626, 34, 36, 32);   // zoom out while held
  t.Add(3, kNone, 452, 620, 26, 27, 28);   // open a character file
  t.Add(4, kNone, 452, 670, 29, 24, 25);   // save under a new name
  t.AddSame(5, kNone, 612, 86, 0);         // main panel, 366 x 625

  // The eight thumbnail cells (2 columns x 4 rows) with their worn and hover frames.
  for (int k = 0; k < kListVisibleCells; ++k) {
    const int cellId = 6 + k;
    t.AddSame(cellId, 5, k % 2 == 0 ? 25 : 171, 167 + 109 * (k / 2), 12);
    t.AddSame(14 + k, cellId, 0, 0, 14);
    t.AddSame(22 + k, cellId, 0, 0, 13);
  }

  // The scroll bar.
  t.AddSame(30, 5, 322, 167, 1);
  t.Add(31, 30, 1, 1, 130, 131, 129);
  t.Add(32, 30, 1, 410, 128, 127, 126);
  t.Add(33, 30, 9, 23, 2, 2, 2);
  t.Add(34, 30, 3, 17, 134, 133, 132);

  // Records this screen does not use.
  t.Add(35, kNone, 0, 0, kNone);
  t.Add(36, kNone, 0, 0, kNone);
  t.Add(37, kNone, 0, 0, kNone);
  t.AddSame(41, kNone, 0, 0, 7);

  // Page buttons.
  t.Add(38, 5, 25, 19, 23, 17, 21);   // body
  t.Add(39, 5, 135, 19, 15, 16, 22);  // face
  t.Add(40, 5, 245, 19, 20, 19, 18);  // hair

  // The panel behind sliders and colour groups, and the body value row of subpage 1.
  t.AddSame(42, 5, 43, 167, 3);
  AddBodyRow(t, 43, 42, 6, 68, 11, 79);  // track 79, knob 80, digits 81..83
  // Colour groups 0..5: panel P, palette background B, palette button PB, sliders button SB.
  struct Group {
    int panel, y, panelCell, sb1, sb2, firstTrack, trackCell, k1, k2, k3;
  };
  const Group groups[6] = {
      {44, 22, 10, 77, 86, 84, 39, 151, 150, 149},  {45, 143, 8, 73, 74, 99, 42, 151, 150, 149},
      {46, 2, 4, 81, 82, 114, 40, 148, 153, 154},   {47, 214, 9, 85, 84, 129, 41, 148, 153, 154},
      {48, 108, 5, 78, 79, 144, 37, 148, 153, 154}, {49, 320, 6, 75, 76, 159, 38, 148, 153, 154},
  };
  for (int g = 0; g < 6; ++g) {
    const Group& gr = groups[g];
    const int b = 50 + 3 * g;
    t.AddSame(gr.panel, 42, 16, gr.y, gr.panelCell);
    t.Add(b, gr.panel, 0, 0, 7, 7, 7);
    t.Add(b + 1, gr.panel, 91, 0, 83, 80);
    t.Add(b + 2, b, 0, 0, gr.sb1, gr.sb2);
    AddColourSliders(t, gr.panel, gr.firstTrack, gr.trackCell, gr.k1, gr.k2, gr.k3);
  }

  // Hair tabs 0..4 and face tabs 0..3.
  const int hairCells[5][3] = {{68, 69, 70}, {72, 63, 60}, {58, 71, 62}, {66, 65, 64}, {59, 61, 67}};
  for (int i = 0; i < 5; ++i) t.Add(68 + i, 5, 28 + 62 * i, 123, hairCells[i][0], hairCells[i][1], hairCells[i][2]);
  const int faceCells[4][3] = {{47, 48, 49}, {45, 44, 43}, {55, 52, 54}, {53, 57, 51}};
  for (int i = 0; i < 4; ++i) t.Add(73 + i, 5, 27 + 78 * i, 123, faceCells[i][0], faceCells[i][1], faceCells[i][2]);
  t.Add(77, 42, 183, 262, 56, 50, 46);  // face colours: copy to the hair
  t.Add(78, 46, 179, 0, 91, 92, 90);    // hair colours: copy the first to the others

  // Body rows of subpages 0, 1 and 2, each below the previous one.
  const int rows0[5] = {162, 171, 170, 175, 176};
  for (int i = 0; i < 5; ++i) {
    const int row = 174 + 6 * i;
    AddBodyRow(t, row, i == 0 ? 42 : row - 6, i == 0 ? 6 : 0, i == 0 ? 8 : 60, rows0[i], row + 1);
  }
  const int rows1[5] = {159, 160, 161, 163, 164};
  for (int i = 0; i < 5; ++i) {
    const int row = 204 + 6 * i;
    AddBodyRow(t, row, i == 0 ? 42 : row - 6, i == 0 ? 6 : 0, i == 0 ? 8 : (i == 1 ? 120 : 60), rows1[i], row + 1);
  }
  const int rows2[3] = {169, 174, 166};
  for (int i = 0; i < 3; ++i) {
    const int row = 234 + 6 * i;
    AddBodyRow(t, row, i == 0 ? 42 : row - 6, i == 0 ? 6 : 0, i == 0 ? 8 : 60, rows2[i], row + 1);
  }

  // Body tabs 0..5.
  const int bodyTabCells[6][3] = {{194, 196, 195}, {197, 199, 198}, {200, 202, 201},
                                  {206, 208, 207}, {203, 205, 204}, {182, 184, 183}};
  for (int i = 0; i < 6; ++i)
    t.Add(252 + i, 5, 28 + 52 * i, 123, bodyTabCells[i][0], bodyTabCells[i][1], bodyTabCells[i][2]);

  // Colour groups 6 and 7, the two skin colours.
  t.AddSame(258, 42, 6, 22, 165);
  t.Add(259, 258, 0, 0, 7, 7, 7);
  t.Add(260, 258, 91, 0, 83, 80);
  t.Add(261, 258, 0, 0, 178, 179);
  AddColourSliders(t, 258, 262, 38, 148, 153, 154);
  t.Add(293, 258, 0, 123, 177, 177, 177, 165);
  t.Add(294, 293, 0, 0, 7, 7, 7);
  t.Add(295, 293, 91, 0, 83, 80);
  t.Add(296, 293, 0, 0, 180, 181);
  AddColourSliders(t, 293, 297, 38, 148, 153, 154);

  // Reset buttons: the current subpage, each body row, each skin colour group.
  t.Add(277, 5, 184, 600, 185, 187, 186);
  const int resetRows[14] = {174, 246, 180, 186, 192, 198, 43, 204, 210, 216, 222, 228, 234, 240};
  for (int i = 0; i < 14; ++i) t.Add(278 + i, resetRows[i], 249, 18, 191, 193, 192);
  t.Add(292, 258, 249, 18, 188, 190, 189);
  t.Add(312, 293, 249, 18, 188, 190, 189);

  // The seven visible rows of the preset lists: button n shows n, n + 2, n + 1.
  for (int j = 0; j < 7; ++j) t.Add(313 + j, 5, 25, 167 + 60 * j, 236 + 3 * j, 238 + 3 * j, 237 + 3 * j);
  return t.Finish();
}

}  // namespace

const ElementTable& InitialElementTable() {
  static const ElementTable table = Build();
  return table;
}
