// The costume screen's start-up, hit layers, pages and tabs, the list cells'
// marks, the variation strip, the page picture and the hover looks.
#include <gtest/gtest.h>

#include <set>

#include "editors/edit_screen/edit_screen.h"
#include "engine/character/character_slots.h"
#include "engine/character/part_slots.h"
#include "engine/character/parts_database.h"
#include "ostra/screen/costume_screen.h"
#include "tests/ostra/screen/costume_fixture.h"

namespace {

using costumetest::AddPart;
using costumetest::CostumeScreenTest;
using EditScreen::GetElementState;

constexpr int kBody = 24;  // body accessories: page 2, tab 3

// Collects what HitTest returns over the 1024 by 768 screen, background included. It samples every
// second pixel both ways, so a shape one pixel wide at an odd x would be missed.
// State().currentLayer is left at the given layer afterwards.
std::set<int> Hittable(int layer) {
  EditScreen::State().currentLayer = layer;
  std::set<int> ids;
  for (int y = 0; y < 768; y += 2)
    for (int x = 0; x < 1024; x += 2) ids.insert(EditScreen::HitTest(x, y));
  return ids;
}

class CostumePages : public CostumeScreenTest {
 protected:
  // The fixture's constructor has already made the application folder, so the sheets can be
  // written here, ahead of each test's LoadUiSheets.
  void SetUp() override { costumetest::WriteCostumeScreenFiles(App()); }
  const ScreenElement& E(int id) { return *EditScreen::Element(id); }
};

TEST_F(CostumePages, TheStartScreenShowsItsButtonsAndOnlyTheOpenButtonReacts) {
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  EXPECT_EQ(graphics.cells[133].slot, 0);
  EXPECT_EQ(graphics.cells[133].w, 1024);
  EXPECT_TRUE(graphics.sprites[327].directDraw);
  EXPECT_EQ(graphics.cells[101].x, 494);
  // Element states as these tests use them: 0 hidden, 1 normal, 2 lit by the mouse, 3 selected.
  for (int id : {5, 0, 1, 2, 4, 3, 35}) EXPECT_EQ(GetElementState(id), 1) << id;
  EXPECT_EQ(GetElementState(38), 0);
  // 327 is the background, returned wherever no button is hit. The other buttons are shown in
  // state 1 but do not take the mouse on layer 0.
  EXPECT_EQ(Hittable(0), (std::set<int>{3, 327}));
  const ScreenElement& open = E(3);
  EXPECT_EQ(EditScreen::HitTest(open.absX + 5, open.absY + 5), 3);
  CostumeScreen::OnHover(3);
  EXPECT_EQ(GetElementState(3), 2);
  EXPECT_EQ(graphics.sprites[3].cell, 34);
}

TEST_F(CostumePages, EachPageLayerHitsTheOtherPagesButtonsItsTabsAndTheListButNotItsOwnButton) {
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  struct Case {
    // The layer is the page plus one. Page buttons are 38 to 40, and the pages' tabs start at 41,
    // 44 and 48, so layer 2 must miss its own button 39 as well as 41 and 48, which are tabs of
    // the other pages.
    int layer;
    std::set<int> in, out;
  };
  const Case cases[] = {
      {1, {39, 40, 41, 42, 43, 6, 13, 31, 32, 55, 64, 35}, {38, 44, 48}},
      {2, {38, 40, 44, 47, 6, 55}, {39, 41, 48}},
      {3, {38, 39, 48, 53, 13, 64}, {40, 41, 44}},
  };
  for (const Case& c : cases) {
    const std::set<int> hit = Hittable(c.layer);
    for (int id : c.in) EXPECT_TRUE(hit.count(id)) << c.layer << " " << id;
    for (int id : c.out) EXPECT_FALSE(hit.count(id)) << c.layer << " " << id;
  }
}

TEST_F(CostumePages, APageShowsItsTabsAndTheCurrentTabsListAndASelectedTabMovesTheList) {
  AddPart(14, 1);
  AddPart(22, 4);
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  CostumeScreen::ShowPage(1);
  EXPECT_EQ(EditScreen::State().page, 1);
  EXPECT_EQ(EditScreen::State().currentLayer, 2);
  EXPECT_EQ(GetElementState(39), 3);
  EXPECT_EQ(GetElementState(38), 1);
  EXPECT_EQ(GetElementState(44), 3);
  for (int id : {45, 46, 47}) EXPECT_EQ(GetElementState(id), 1);
  for (int id : {41, 48, 53}) EXPECT_EQ(GetElementState(id), 0);
  EXPECT_EQ(CostumeScreen::State().currentCategory, 14);
  // Each category has eight list cells starting at 134, so category 14 begins at 246 and category
  // 22, checked below, at 310.
  EXPECT_EQ(graphics.sprites[6].cell, 134 + 8 * 14);
  EXPECT_EQ(GetElementState(7), 0);  // one part: the other cells stay hidden

  CostumeScreen::SelectTab(3);
  EXPECT_EQ(CostumeScreen::State().currentCategory, 22);
  // The chosen tab is kept per page, here for page 1, and ShowPage opens a page on its kept tab.
  EXPECT_EQ(CostumeScreen::State().tabs[1], 3);
  EXPECT_EQ(GetElementState(47), 3);
  EXPECT_EQ(GetElementState(44), 1);
  EXPECT_EQ(graphics.sprites[6].cell, 134 + 8 * 22);
  CostumeScreen::SelectTab(4);  // no such tab
  EXPECT_EQ(CostumeScreen::State().currentCategory, 22);
}

TEST_F(CostumePages, ListCellsCarryTheWornCurrentAndNotAvailableMarks) {
  AddPart(8, 3);
  for (int p = 0; p < 3; ++p) AddPart(kBody, p);
  // A dependent accessory needing hair 3, which is not worn.
  AddPart(kBody, 9, {{costumetest::kDependent, 1}, {costumetest::kDependedCategory, 8},
                     {costumetest::kDependedPart, 3}, {costumetest::kGroup, 5}});
  AppendAccessory(0, kBody, 0, 0);
  AppendAccessory(0, kBody, 1, 0);
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  // currentAccessory is indexed from category 23, so body accessories use entry 1.
  CostumeScreen::State().currentAccessory[kBody - 23] = 1;
  // Must be set before ShowPage(2), which takes the category to list from it.
  CostumeScreen::State().tabs[2] = 3;
  CostumeScreen::ShowPage(2);
  const PartList& list = EditScreen::State().lists[kBody];
  // The accessory whose needed hair is not worn is still listed; it is marked instead of left out.
  ASSERT_EQ(GetEntryCount(list), 4);
  struct Mark {
    int part;
    // A state of 0 skips the matching cell and offset checks below, so the -1 cells are never
    // compared.
    int frameState, frameCell, markerState, markerCell, offset;
  };
  const Mark marks[] = {
      {0, 1, 6, 1, 8, -2},    // worn, not the current accessory
      {1, 1, 5, 1, 8, -2},    // worn and current
      {2, 0, -1, 0, -1, 0},   // not worn: no marks
      {9, 1, 10, 1, 9, 0},    // its needed part is not worn
  };
  for (const Mark& m : marks) {
    // Looks the entry up by part number, so the test does not depend on the list's order. The k
    // found is also the offset into the elements at 6, 14, 22 and 319; k reaches 4 if the part is
    // absent, and the assertion then stops the test.
    int k = 0;
    while (k < 4 && GetPagePartEntry(list, k).part != m.part) ++k;
    ASSERT_LT(k, 4) << m.part;
    EXPECT_EQ(GetElementState(319 + k), m.frameState) << m.part;
    EXPECT_EQ(GetElementState(14 + k), m.markerState) << m.part;
    if (m.frameState) {
      EXPECT_EQ(E(319 + k).cell[0], m.frameCell) << m.part;
      EXPECT_EQ(E(319 + k).absX, E(6 + k).absX + m.offset) << m.part;
    }
    if (m.markerState) {
      EXPECT_EQ(E(14 + k).cell[0], m.markerCell) << m.part;
    }
    // Checked before the hover below, which changes this element and, for part 0, the worn mark
    // too.
    EXPECT_EQ(GetElementState(22 + k), 0) << m.part;

    // Hover: a worn accessory that is not current trades its mark for the
    // hover picture; an unmarked cell shows it; the current one shows none.
    CostumeScreen::OnHover(6 + k);
    // Part 9 gets no hover picture either: its not-available mark stays.
    const bool hover = m.part == 0 || m.part == 2;
    EXPECT_EQ(GetElementState(22 + k), hover ? 1 : 0) << m.part;
    if (m.part == 0) {
      EXPECT_EQ(GetElementState(14 + k), 0);
    }
  }
}

TEST_F(CostumePages, TheVariationStripFollowsTheWornPartsColourCount) {
  AddPart(12, 1, {}, 1);
  AddPart(20, 2, {}, 10);
  SetSlotPartDirect(0, 12, 1);
  SetSlotPartDirect(0, 20, 2);
  SetCostumeVariation(0, 20, 4);
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  CostumeScreen::ShowPage(0);  // inner top: one variation
  // With a single variation there is nothing to choose, so the whole strip is hidden.
  EXPECT_EQ(GetElementState(54), 0);
  EXPECT_EQ(GetElementState(55), 0);
  CostumeScreen::SelectTab(1);  // inner bottom: ten
  EXPECT_EQ(GetElementState(54), 1);
  // Variation k has its picture at 55 + k, its frame at 65 + k and its selected mark at 75 + k.
  // The worn variation is 4, so of the marks just 79 is shown.
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(GetElementState(55 + k), 1) << k;
    EXPECT_EQ(GetElementState(65 + k), 1) << k;
    EXPECT_EQ(GetElementState(75 + k), k == 4 ? 1 : 0) << k;
    // Ten cells per category from 398: category 20 starts at 598, so k = 3 is cell 601, whose
    // position is checked below.
    EXPECT_EQ(E(55 + k).cell[0], 398 + 10 * 20 + k);
  }
  EXPECT_EQ(graphics.cells[398 + 10 * 20 + 3].x, 301);
  EXPECT_EQ(graphics.cells[398 + 10 * 20 + 3].y, 122);
  // Hover lights a frame, except over the worn variation.
  CostumeScreen::OnHover(57);
  EXPECT_EQ(GetElementState(67), 2);
  CostumeScreen::OnHover(59);
  EXPECT_EQ(GetElementState(69), 1);
  EXPECT_EQ(CostumeScreen::GridSelectedElement(59), 79);
  EXPECT_EQ(CostumeScreen::GridHoverElement(59), 69);
  // 65 is itself a frame, not one of the pictures 55 to 64, so it has no hover element.
  EXPECT_EQ(CostumeScreen::GridHoverElement(65), -1);
}

TEST_F(CostumePages, ThePagePictureHasTheThumbnailsTheirColourChipsAndTheWornPartsVariations) {
  const uint32_t kThumb = 0xFF202080u;
  AddPart(kBody, 3, {}, 3);
  // The thumbnail's file name carries the part number in three digits, and the variation pictures
  // add two more. Their blues 0x10, 0x20 and 0x30 tell the three apart in the pixel checks.
  screentest::WriteDataFile(App(), "data/cos/Y_003.BMP", screentest::MakeBmp(137, 101, 32, kThumb));
  for (int v = 0; v < 3; ++v)
    screentest::WriteDataFile(App(), "data/cos/Y_003_0" + std::to_string(v) + ".BMP",
                              screentest::MakeBmp(48, 32, 32, 0xFF000000u | (0x10u * (v + 1))));
  AppendAccessory(0, kBody, 3, 1);
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  // This holds the part number, not a position among the worn accessories: one is worn, and the
  // value is 3.
  CostumeScreen::State().currentAccessory[kBody - 23] = 3;
  ScrollPartList(EditScreen::State().lists[kBody], 0);
  const CBmpImage& canvas = EditScreen::State().lists[kBody].canvas;
  EXPECT_EQ(canvas.GetPixel(2 + 10, 2 + 10), kThumb);  // stored as loaded: no thumbnail mask
  // Chips in a row in the top right corner, 3 pixels in from the edges, the
  // last ending by the thumbnail's right edge; the name's band along the
  // bottom keeps the thumbnail's own pixels.
  const int top = 2 + 3, right = 2 + 137 - 3;
  // right is 136, so variation 2 is read at x 135, variation 1 at 127 and variation 0 at 119; at
  // 111 the thumbnail shows again. The last variation is therefore the rightmost chip.
  EXPECT_EQ(canvas.GetPixel(right - 1, top), 0xFF000030u);
  EXPECT_EQ(canvas.GetPixel(right - 9, top + 7), 0xFF000020u);
  EXPECT_EQ(canvas.GetPixel(right - 17, top), 0xFF000010u);
  EXPECT_EQ(canvas.GetPixel(right - 25, top), kThumb);
  EXPECT_EQ(canvas.GetPixel(right, top), kThumb);
  EXPECT_EQ(canvas.GetPixel(right - 1, top - 1), kThumb);
  // Covers the lowest 20 of the thumbnail's 101 rows, y 83 to 102. ASSERT_EQ stops at the first
  // wrong pixel instead of reporting up to 2740.
  for (int x = 2; x < 2 + 137; ++x)
    for (int y = 2 + 101 - 20; y < 2 + 101; ++y) ASSERT_EQ(canvas.GetPixel(x, y), kThumb) << x << "," << y;
  // The worn part's variations at (284, 40 v), at their own size.
  for (int v = 0; v < 3; ++v) {
    // (47, 31) is the last pixel of a 48 by 32 picture, so a picture drawn smaller would fail
    // here. For v = 2 the pixel read is (331, 111).
    EXPECT_EQ(canvas.GetPixel(284 + 47, 40 * v + 31), 0xFF000000u | (0x10u * (v + 1))) << v;
  }
}

TEST_F(CostumePages, NineEntriesScrollToRowsZeroAndOneAndTheTopArrowKeepsItsLookAtTheTop) {
  for (int p = 0; p < 9; ++p) AddPart(kBody, p);
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  CostumeScreen::State().tabs[2] = 3;
  CostumeScreen::ShowPage(2);
  PartList& list = EditScreen::State().lists[kBody];
  // Nine entries are one more than the eight cells, so the list can move by one row: 5 is cut to 1
  // and -2 is raised to 0.
  EXPECT_EQ(ScrollPartList(list, 5), 1);
  EXPECT_EQ(ScrollPartList(list, -2), 0);
  // The list is back at row 0, so the top arrow has nowhere to go and stays normal, while the
  // other arrow lights up.
  CostumeScreen::OnHover(31);
  EXPECT_EQ(GetElementState(31), 1);
  CostumeScreen::OnHover(32);
  EXPECT_EQ(GetElementState(32), 2);
  EXPECT_EQ(GetElementState(31), 1);
}

TEST_F(CostumePages, AMissingSheetOrABrokenParentFailsTheStartUp) {
  std::filesystem::remove(App() / "data/ui/02b.bmp");
  EXPECT_FALSE(EditScreen::LoadUiSheets(0));
  // Puts the removed sheet back, so the next failure can come from the broken parent alone.
  costumetest::WriteCostumeScreenFiles(App());
  EditScreen::State().elements[120].parent = 121;
  EXPECT_FALSE(EditScreen::LoadUiSheets(0));
  EXPECT_TRUE(EditScreen::LoadUiSheets(kLoadUiRestore));  // the restore copy mends it
  // The background 327 has a sprite and is returned by HitTest, yet FindElement does not find it;
  // 326 is found under its own number.
  EXPECT_EQ(EditScreen::FindElement(327), -1);
  EXPECT_EQ(EditScreen::FindElement(326), 326);
}

}  // namespace
