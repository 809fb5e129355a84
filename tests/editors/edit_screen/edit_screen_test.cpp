// Start-up of the editing screen, its element operations and the hit test.
#include "editors/edit_screen/edit_screen.h"

#include <gtest/gtest.h>

#include "pindle/screen/pindle_screen.h"
#include "pindle/screen/ui_cell_table.h"
#include "tests/editors/edit_screen/screen_fixture.h"

namespace {

using screentest::ScreenTest;

// Only writes the data files. Each test calls LoadUiSheets itself, so it can first replace a file
// or damage a record.
class EditScreenStartup : public ScreenTest {
 protected:
  void SetUp() override { screentest::WriteScreenFiles(App()); }
};

TEST_F(EditScreenStartup, PlacesElementsAlongTheirParentChains) {
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  struct Case {
    int id, x, y;
  };
  for (const Case& c : {Case{5, 612, 86}, Case{29, 783, 580}, Case{42, 655, 253}, Case{79, 669, 349},
                        Case{80, 669, 349}, Case{293, 661, 398}, Case{319, 637, 613}, Case{78, 850, 255}}) {
    const ScreenElement* e = EditScreen::Element(c.id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->absX, c.x) << c.id;
    EXPECT_EQ(e->absY, c.y) << c.id;
    // Computing a second time must give the same place; an offset added onto the previous result
    // would show up here.
    EXPECT_TRUE(EditScreen::ComputeElementPosition(c.id));
    EXPECT_EQ(e->absX, c.x) << c.id;
  }
  EXPECT_FLOAT_EQ(EditScreen::GetViewShift(), 206.0f);
  const EditScreen::ElementRect r = EditScreen::GetElementRect(5);
  EXPECT_EQ(r.w, 366);
  EXPECT_EQ(r.h, 625);
}

TEST_F(EditScreenStartup, RegistersCellsSpritesAndTheStartScreen) {
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  // Cell 281 is the background, registered as one 1024 x 768 cell on texture slot 0; sprite 320
  // draws it.
  EXPECT_EQ(graphics.cells[281].slot, 0);
  EXPECT_EQ(graphics.cells[281].w, 1024);
  EXPECT_EQ(graphics.cells[281].h, 768);
  EXPECT_EQ(graphics.cells[240].slot, 41);
  EXPECT_EQ(graphics.cells[200].slot, 40);
  EXPECT_EQ(graphics.cells[12].w, 137);
  const auto& bg = graphics.sprites[320];
  EXPECT_EQ(bg.cell, 281);
  EXPECT_EQ(bg.kind, 1);
  EXPECT_TRUE(bg.directDraw);
  for (int id : {0, 1, 2, 3, 4, 5}) {
    EXPECT_EQ(EditScreen::GetElementState(id), 1) << id;
    EXPECT_TRUE(graphics.sprites[id].shown) << id;
  }
  EXPECT_EQ(graphics.sprites[3].cell, 26);
  // State 0 hides an element but still registers its sprite, with kind and position, so that a
  // later state change has something to show.
  EXPECT_EQ(EditScreen::GetElementState(38), 0);
  EXPECT_FALSE(graphics.sprites[38].shown);
  EXPECT_EQ(graphics.sprites[38].kind, 17);
  EXPECT_EQ(graphics.sprites[38].x, 637);
  EXPECT_EQ(EditScreen::State().currentLayer, 0);
  for (int slot : {0, 1, 40, 41}) EXPECT_TRUE(graphics.textures.count(slot)) << slot;
}

TEST_F(EditScreenStartup, HitTestAnswersByLayerAndSwatchMask) {
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  EditScreenState& s = EditScreen::State();
  // The first three points lie one pixel outside the 1024 x 768 screen and give -1. Inside it, a
  // point that no element claims gives 320, the background.
  struct Case {
    int x, y, expected;
  };
  // The start screen: only element 3 (open a file) is hittable.
  for (const Case& c : {Case{-1, 10, -1}, Case{1024, 10, -1}, Case{10, 768, -1}, Case{10, 10, 320},
                        Case{460, 630, 3}, Case{460, 680, 320}, Case{700, 300, 320}, Case{80, 630, 320}}) {
    EXPECT_EQ(EditScreen::HitTest(c.x, c.y), c.expected) << c.x << "," << c.y;
  }
  // A blocked pixel in a layer gives -1, not the background's 320.
  s.layers[0].PaintRect(kMaskBlocked, 10, 10, 1, 1);
  EXPECT_EQ(EditScreen::HitTest(10, 10), -1);
  // A swatch in the swatch mask wins over every layer.
  s.swatchMask.PaintRect(1 + 27 * 2 + 9, 460, 630, 1, 1);
  // The mask holds the swatch's offset plus one: 64 stands for offset 63, which is id 321 + 63 =
  // 384.
  EXPECT_EQ(EditScreen::HitTest(460, 630), 321 + 27 * 2 + 9);
  // Blocked in the swatch mask only means no swatch here: the search goes on to the layer and
  // finds element 3, whereas a blocked layer pixel ends it with -1.
  s.swatchMask.PaintRect(kMaskBlocked, 460, 630, 1, 1);
  EXPECT_EQ(EditScreen::HitTest(460, 630), 3);
  // The highest layer used in these tests is 11; with 12 current, not even the background answers.
  s.currentLayer = 12;
  EXPECT_EQ(EditScreen::HitTest(10, 20), -1);
}

TEST_F(EditScreenStartup, EachLayerReachesItsScreenStateButNotTheCurrentButton) {
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  EXPECT_EQ(HittableIds(0), (std::set<int>{3, 320}));
  EXPECT_EQ(HittableIds(1), (std::set<int>{320}));
  struct Case {
    int layer;
    std::set<int> present, absent;
  };
  // Samples, not whole sets: ids in neither list are not checked. From layer 6 to 11 the absent
  // list holds the button 246 + layer (252 on layer 6, 257 on layer 11), while neighbouring layers
  // do reach it.
  const Case cases[] = {
      {2, {0, 1, 2, 3, 4, 5, 38, 40, 73, 74, 75, 76, 6, 13, 31, 32}, {39, 42, 30, 33, 34}},
      {3, {38, 40, 73, 74, 75, 42, 52, 51, 55, 54, 77}, {39, 76, 6}},
      {4, {38, 39, 68, 72, 6, 13, 31, 32}, {40, 73}},
      {5, {38, 39, 68, 71, 78, 58, 57, 61, 60, 64, 63, 67, 66}, {40, 72}},
      {6, {39, 40, 174, 198, 278, 283, 253, 257, 277}, {38, 252, 204}},
      {7, {43, 204, 228, 284, 289, 252, 254, 257}, {38, 253, 174}},
      {8, {234, 240, 246, 290, 291, 279, 252, 253, 255}, {38, 254}},
      {9, {252, 254, 256, 31, 32, 313, 319}, {38, 255}},
      {10, {252, 255, 257, 313, 319}, {38, 256}},
      {11, {259, 261, 292, 294, 296, 312, 252, 256}, {38, 257}},
  };
  for (const Case& c : cases) {
    const std::set<int> ids = HittableIds(c.layer);
    for (int id : c.present) EXPECT_TRUE(ids.count(id)) << "layer " << c.layer << " misses " << id;
    for (int id : c.absent) EXPECT_FALSE(ids.count(id)) << "layer " << c.layer << " reaches " << id;
  }
}

TEST_F(EditScreenStartup, HitShapesFollowSheetAAlphaAtTheStateOneCell) {
  // Make the open button's cell transparent on sheet A except one pixel.
  CBmpImage a;
  a.Create(1024, 1024, 32);
  const UiCell& open = kUiCells[26];
  // Half-opaque alpha (0x80) is enough to make a pixel hittable.
  a.SetPixel(open.x + 5, open.y + 7, 0x80000000u);
  // Has to replace the sheet before LoadUiSheets, which builds the hit masks from it.
  screentest::WriteDataFile(App(), "data/ui/01a.bmp", std::string(reinterpret_cast<const char*>(a.FileImage()), a.FileImageSize()));
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  EXPECT_EQ(HittableIds(0), (std::set<int>{3, 320}));
  // Element 3 stands at (452, 620), so pixel (5, 7) of its cell is screen point (457, 627). The
  // pixel to its right is transparent and falls through to the background.
  EXPECT_EQ(EditScreen::HitTest(452 + 5, 620 + 7), 3);
  EXPECT_EQ(EditScreen::HitTest(452 + 6, 620 + 7), 320);
}

TEST_F(ScreenTest, StartUpStopsAtTheFirstMissingFile) {
  struct Case {
    const char* missing;
    bool sheetA, sheetB, sheetC, background, cells;
  };
  // The rows follow the loading order, so each one keeps the textures of the rows before it: slot
  // 1, then 40, 41 and 0. Without the last file all four textures are there, but cells are not yet
  // registered.
  const Case cases[] = {
      {"01a.bmp", false, false, false, false, false}, {"03a.bmp", true, false, false, false, false},
      {"04a.bmp", true, true, false, false, false},   {"02a.bmp", true, true, true, false, false},
      {"Windmask.bmp", true, true, true, true, false},
  };
  for (const Case& c : cases) {
    // Files, graphics and screen state all start anew for each row; anything left from the row
    // before could satisfy or break the checks below.
    std::filesystem::remove_all(App() / "data");
    screentest::WriteScreenFiles(App(), {c.missing});
    graphics = {};
    EditScreen::Init(PindleScreenDescription());
    EditScreen::SetGraphics(&graphics);
    EXPECT_FALSE(EditScreen::LoadUiSheets(0)) << c.missing;
    EXPECT_EQ(graphics.textures.count(1) == 1, c.sheetA) << c.missing;
    EXPECT_EQ(graphics.textures.count(40) == 1, c.sheetB) << c.missing;
    EXPECT_EQ(graphics.textures.count(41) == 1, c.sheetC) << c.missing;
    EXPECT_EQ(graphics.textures.count(0) == 1, c.background) << c.missing;
    EXPECT_EQ(!graphics.cells.empty(), c.cells) << c.missing;
    EXPECT_TRUE(graphics.sprites.empty()) << c.missing;
  }
}

TEST_F(ScreenTest, AnUnreadableSheetFailsLikeAMissingOne) {
  screentest::WriteScreenFiles(App());
  // The file exists and begins with the bitmap signature, so it is the content that makes loading
  // fail, not the lookup.
  screentest::WriteDataFile(App(), "data/ui/03a.bmp", "BM this is not a bitmap");
  EXPECT_FALSE(EditScreen::LoadUiSheets(0));
  EXPECT_FALSE(graphics.textures.count(40));
  EXPECT_TRUE(graphics.sprites.empty());
}

TEST_F(EditScreenStartup, ABrokenParentEndsStartUpAtThatRecord) {
  // A parent must have a lower id than its child. Records are handled in ascending order, so 119
  // is already placed and registered when 120 fails, and 121 is never reached.
  EditScreen::State().elements[120].parent = 121;  // a parent that is not lower
  EXPECT_FALSE(EditScreen::LoadUiSheets(0));
  EXPECT_TRUE(graphics.sprites[119].set);
  EXPECT_EQ(graphics.sprites[119].x, EditScreen::Element(119)->absX);
  EXPECT_FALSE(graphics.sprites[120].set);
  EXPECT_FALSE(graphics.sprites[121].set);

  // The second case needs an undamaged table. graphics is not emptied here, so only the result of
  // the load is checked.
  EditScreen::Init(PindleScreenDescription());
  EditScreen::SetGraphics(&graphics);
  EditScreen::State().elements[50].parent = 7;  // a lower id that names a missing record
  // Slot 7 remains but no longer carries id 7, so the parent of 50 passes the order rule and still
  // cannot be found.
  EditScreen::State().elements[7].id = 999;
  EXPECT_FALSE(EditScreen::LoadUiSheets(0));
}

// -2 means that the page shower was not called; -1 would not do, as it is the page value of the
// start screen.
int g_shownPage = -2;
void RecordPage(int page) { g_shownPage = page; }

TEST_F(EditScreenStartup, ARestoreStartUpUndoesRunTimeChangesAndShowsThePageAgain) {
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  EditScreenState& s = EditScreen::State();
  // Run-time changes: a moved knob, reassigned cells, another page.
  s.elements[80].x = 57;
  EditScreen::SetElementCells(313, 260, 262, 261);
  s.page = 2;
  s.hairTab = 3;
  g_shownPage = -2;
  EditScreen::SetPageShower(RecordPage);
  // The restore flag reloads the element table, undoing the knob and cell changes, but keeps page
  // and tab and passes the kept page to the shower.
  ASSERT_TRUE(EditScreen::LoadUiSheets(kLoadUiRestore));
  EXPECT_EQ(s.elements[80].x, 0);
  EXPECT_EQ(s.elements[313].cell[0], 236);
  EXPECT_EQ(s.page, 2);
  EXPECT_EQ(s.hairTab, 3);
  EXPECT_EQ(g_shownPage, 2);

  // Without the flag the screen begins on the start screen.
  s.page = 1;
  s.faceTab = 2;
  s.currentLayer = 4;
  g_shownPage = -2;
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  EXPECT_EQ(s.page, -1);
  EXPECT_EQ(s.faceTab, 0);
  EXPECT_EQ(s.currentLayer, 0);
  // Still -2: a start without the flag resets the page to -1 and does not call the shower at all.
  EXPECT_EQ(g_shownPage, -2);
}

TEST_F(EditScreenStartup, ElementOperationsIgnoreIdsOutsideTheTable) {
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  // Element ids end at 319. HitTest does return 320 for the background, so its answer is not
  // always an id that FindElement knows.
  EXPECT_EQ(EditScreen::FindElement(320), -1);
  EXPECT_EQ(EditScreen::FindElement(-1), -1);
  // 280 is the last cell in the table; the background's 281 is registered with the graphics but is
  // not found here.
  EXPECT_EQ(EditScreen::FindCell(281), -1);
  EXPECT_EQ(EditScreen::FindCell(280), 280);
  EXPECT_EQ(EditScreen::GetElementState(400), -1);
  // These calls name an unknown id or layer and must paint nothing, which the hit test at (0, 0)
  // then confirms.
  EditScreen::SetElementState(400, 1);
  EditScreen::PaintElementMask(0, 400);
  EditScreen::PaintElementMask(12, 5);
  EditScreen::PaintElementRect(0, 5, 0, 0, 0, 10);  // no height: nothing
  EXPECT_EQ(EditScreen::HitTest(0, 0), 320);
  EditScreen::PaintElementRect(0, 5, 2, 0, 0, 3);
  EXPECT_EQ(EditScreen::HitTest(2, 1), 5);

  EditScreen::SetElementState(38, 3);
  EXPECT_EQ(graphics.sprites[38].cell, 21);
  EXPECT_TRUE(graphics.sprites[38].shown);
  EditScreen::SetElementState(38, 7);  // not a state: nothing changes
  EXPECT_EQ(EditScreen::GetElementState(38), 3);
  // Going back to state 0 clears the sprite's cell to -1 as well as hiding it.
  EditScreen::SetElementState(38, 0);
  EXPECT_EQ(graphics.sprites[38].cell, -1);
  EXPECT_FALSE(graphics.sprites[38].shown);
}

TEST_F(EditScreenStartup, SwatchColoursComeFromTheSampleCells) {
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  const EditScreenState& s = EditScreen::State();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 9; ++c) {
      // The two tables are laid out differently: the state runs down the rows first, the constants
      // along the columns. Row 1, column 2 is index 1 + 3 * 2 = 7 in the state and 9 * 1 + 2 = 11
      // in the constants.
      EXPECT_EQ(s.colourTables[0][r + 3 * c], kFaceHairSwatchColours[9 * r + c]);
      EXPECT_EQ(s.colourTables[1][r + 3 * c], kSkinSwatchColours[9 * r + c]);
    }
  // Swatch (row 1, column 0) of group 0 is drawn from sample cell 119.
  EXPECT_EQ(graphics.sprites[EditScreen::SwatchSpriteId(0, 0, 1, 0)].cell, 119);
  EXPECT_EQ(graphics.sprites[EditScreen::SwatchSpriteId(0, 2, 0, 6)].cell, 211);
  EXPECT_EQ(graphics.sprites[EditScreen::SwatchSpriteId(3, 8, 2, 7)].cell, 98);
  EXPECT_EQ(EditScreen::SwatchSpriteId(3, 8, 2, 7), 1184);
  // A group past the last one gives 0, not -1; real swatch sprites begin at 321.
  EXPECT_EQ(EditScreen::SwatchSpriteId(4, 0, 0, 0), 0);
  EXPECT_EQ(EditScreen::SwatchX(0, 1), 671 + 26 + 10);
  EXPECT_EQ(EditScreen::SwatchY(0, 2), 275 + 54 + 25);
  // Swatches have their cells after loading but start hidden.
  EXPECT_FALSE(graphics.sprites[321].shown);
}

TEST(FileExists, IsTrueForFilesOnly) {
  testsupport::TempDir dir;
  testsupport::WriteFileBytes(dir.Path() / "a.chf", "x");
  EXPECT_TRUE(EditScreen::FileExists(dir.EnginePath("a.chf").c_str()));
  // The directory exists, so existence alone is not enough for true.
  EXPECT_FALSE(EditScreen::FileExists(dir.Path().string().c_str()));
  EXPECT_FALSE(EditScreen::FileExists(dir.EnginePath("b.chf").c_str()));
  EXPECT_FALSE(EditScreen::FileExists(nullptr));
}

}  // namespace
