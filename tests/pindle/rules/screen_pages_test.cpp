// Pages and tabs: what each shows, its layer and list, reached from anywhere;
// colour groups in slider and palette mode, swatches, and the preset lists.
#include "pindle/rules/screen_pages.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "editors/edit_screen/edit_screen.h"
#include "engine/character/body_shape.h"
#include "engine/character/character_slots.h"
#include "pindle/rules/body_sliders.h"
#include "pindle/rules/colour_groups.h"
#include "pindle/rules/slider_table.h"
#include "pindle/screen/pindle_screen.h"
#include "pindle/screen/ui_cell_table.h"
#include "tests/pindle/rules/rules_fixture.h"

namespace {

using namespace rulestest;
using namespace EditScreen;

// Moves between pages and tabs through the screen's own functions, then reads back element states,
// the current layer and list, slider values and recorded sprites. Go shows a page and selects a
// tab on it, and Visible condenses the element states into a set that can be compared as a whole.
// Remembered tabs, palette modes and scroll positions stay in shared screen state between calls,
// so the order of the steps inside a test is part of what it checks.
struct PageTab {
  int page, tab;
};

// Yields 6 + 4 + 5 = 15 pairs. Their order matters, because the first test stores each pair's
// element set under its index here.
std::vector<PageTab> AllPageTabs() {
  std::vector<PageTab> all;
  for (int t = 0; t < 6; ++t) all.push_back({0, t});
  for (int t = 0; t < 4; ++t) all.push_back({1, t});
  for (int t = 0; t < 5; ++t) all.push_back({2, t});
  return all;
}

// Any state but 0 counts as visible, so a selected button (3) and a plain one (1) look alike in
// the set.
std::set<int> Visible() {
  std::set<int> ids;
  for (int id = 0; id < kElementCount; ++id)
    if (GetElementState(id) != 0) ids.insert(id);
  return ids;
}

class Pages : public LoadedScreenTest {
 protected:
  Pages() {
    for (int p = 0; p < 3; ++p) AddPart(3, p, {{kPriority, p}});  // a short eye list
  }
  // Clears the element states but leaves State() alone, which still names the page and tab shown
  // before.
  void HideEverything() {
    for (int id = 0; id < kElementCount; ++id) SetElementState(id, 0);
  }
  // A page with its tab as the page buttons and tab buttons reach it.
  void Go(PageTab pt) {
    // The page comes first because SelectTab acts on the page that is showing. In the other order
    // the tab would be applied to the previous page.
    ShowPage(pt.page);
    SelectTab(pt.tab);
  }
};

TEST_F(Pages, EveryPageAndTabShowsTheSameElementsWhereverItIsReachedFrom) {
  RebuildAllPartLists(0);
  std::map<int, std::set<int>> fresh;
  const std::vector<PageTab> all = AllPageTabs();
  for (size_t i = 0; i < all.size(); ++i) {
    HideEverything();
    // Each reference set is made from a blank screen: no page is current and the remembered tab is
    // written directly, so ShowPage alone brings up the pair without SelectTab.
    State().page = -1;
    State().bodySubpage = all[i].page == 0 ? all[i].tab : 0;
    State().faceTab = all[i].page == 1 ? all[i].tab : 0;
    State().hairTab = all[i].page == 2 ? all[i].tab : 0;
    ShowPage(all[i].page);
    fresh[static_cast<int>(i)] = Visible();
  }
  // Walks all 15 * 15 = 225 moves, including from a tab to itself. Nothing is cleared in between,
  // so an element that one page fails to hide turns up as an extra id in the next set.
  for (size_t from = 0; from < all.size(); ++from)
    for (size_t to = 0; to < all.size(); ++to) {
      Go(all[from]);
      Go(all[to]);
      EXPECT_EQ(Visible(), fresh[static_cast<int>(to)])
          << "from " << all[from].page << "/" << all[from].tab << " to " << all[to].page << "/" << all[to].tab;
    }
}

TEST_F(Pages, EachTabHasItsLayerListAndSelectedButton) {
  RebuildAllPartLists(0);
  struct Case {
    PageTab pt;
    int layer, list, button;
    std::vector<int> shown, hidden;
  };
  // The list is -1 on tabs without a current part list. The button is the tab's own, and it must
  // be in the selected state 3 while its neighbours appear among the shown or hidden ids.
  const Case cases[] = {
      {{0, 0}, 6, -1, 252, {38, 42, 174, 198, 176, 200, 278, 283, 277}, {43, 204, 234, 313, 31, 258, 44}},
      {{0, 1}, 7, -1, 253, {43, 228, 80, 230, 284, 289}, {174, 246, 313}},
      {{0, 2}, 8, -1, 254, {234, 240, 246, 236, 242, 248, 290, 291, 279}, {174, 43}},
      {{0, 3}, 9, -1, 255, {313, 319, 31, 32, 30, 33, 34}, {42, 174, 176, 80}},
      {{0, 4}, 10, -1, 256, {313, 318, 31, 32}, {42, 319}},
      {{0, 5}, 11, -1, 257, {42, 258, 260, 293, 295, 292, 312, 265, 300}, {259, 261, 174, 313}},
      {{1, 0}, 2, 3, 73, {39, 74, 75, 76, 6, 7, 8, 31, 32, 30}, {9, 42, 44, 252, 277}},
      {{1, 1}, 2, 5, 74, {73, 31}, {6, 42}},
      {{1, 2}, 2, 6, 75, {73}, {6}},
      {{1, 3}, 3, -1, 76, {42, 44, 45, 51, 54, 77, 87, 104}, {31, 32, 6, 50, 52, 30}},
      {{2, 0}, 4, 8, 68, {40, 69, 72, 31, 32}, {73, 42}},
      {{2, 3}, 4, 11, 71, {68}, {}},
      {{2, 4}, 5, -1, 72, {42, 46, 49, 57, 66, 78, 117, 164}, {31, 32, 77, 44, 258, 293}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pt.page << "/" << c.pt.tab);
    Go(c.pt);
    EXPECT_EQ(State().currentLayer, c.layer);
    EXPECT_EQ(State().currentList, c.list);
    EXPECT_EQ(GetElementState(c.button), 3);
    // The page buttons are elements 38, 39 and 40, so page 2 expects button 40 to be selected.
    EXPECT_EQ(GetElementState(38 + c.pt.page), 3);
    for (int id : c.shown) EXPECT_NE(GetElementState(id), 0) << id;
    for (int id : c.hidden) EXPECT_EQ(GetElementState(id), 0) << id;
  }
}

TEST_F(Pages, TheStartScreenAndUnknownTabsShowNothingMore) {
  ShowPage(-1);
  // Page -1 leaves elements 0 to 5 showing, and since it has no tabs the SelectTab call below must
  // change nothing.
  EXPECT_EQ(Visible(), (std::set<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(State().page, -1);
  SelectTab(2);
  EXPECT_EQ(Visible(), (std::set<int>{0, 1, 2, 3, 4, 5}));
  Go({1, 1});
  SelectTab(4);  // the face page has four tabs
  EXPECT_EQ(State().faceTab, 1);
}

TEST_F(Pages, TheHairPageAfterTheSkinColoursLeavesNoSkinElement) {
  Go({0, 5});
  // No SelectTab follows, so ShowPage by itself has to clear the whole range left by the skin
  // colour tab.
  ShowPage(2);
  for (int id = 258; id <= 312; ++id) EXPECT_EQ(GetElementState(id), 0) << id;
}

TEST_F(Pages, ASwatchClickTakesItsColourIntoTheSlidersAndTheCharacter) {
  // The second argument is the column for SwatchX and the row for SwatchY. Columns lie 26 pixels
  // apart and rows 27.
  EXPECT_EQ(SwatchX(0, 1) - SwatchX(0, 0), 26);
  EXPECT_EQ(SwatchY(0, 1) - SwatchY(0, 0), 27);
  Go({1, 3});
  ClickSwatch(321 + 9);  // row 1, column 0 of group 0: the sample cell 119
  // Red sits above bit 16, green in bits 8 to 15 and blue in the lowest eight. The shift for red
  // has no mask, so the table's top byte must be 0 for the comparison to hold.
  const uint32_t colour = kFaceHairSwatchColours[9];
  EXPECT_EQ(SliderValue(87), static_cast<int>(colour >> 16));
  EXPECT_EQ(SliderValue(88), static_cast<int>((colour >> 8) & 0xFF));
  EXPECT_EQ(SliderValue(89), static_cast<int>(colour & 0xFF));
  int r = 0, g = 0, b = 0;
  // Reading the colour from the character shows that the click applied it and did not merely move
  // the knobs.
  GetPartColor(0, 3, &r, &g, &b);
  EXPECT_EQ(r, static_cast<int>(colour >> 16));
  EXPECT_EQ(b, static_cast<int>(colour & 0xFF));
  // A skin swatch (group 7, look 2's id) takes the skin table; ids outside do nothing.
  ClickSwatch(321 + 216 * 2 + 27 * 7 + 2);
  // The id clicked is 321 + 432 + 189 + 2 = 944. Its offset 623 leaves 191 after two sets of 216,
  // and 191 is 7 * 27 + 2, so group 7, cell 2.
  EXPECT_EQ(SliderValue(300), static_cast<int>(kSkinSwatchColours[2] >> 16));  // row 0, column 2
  // These are the two ids just outside the range: 320 precedes the first swatch, and 321 + 4 * 216
  // = 1185 follows the last.
  ClickSwatch(320);
  ClickSwatch(1185);
}

TEST_F(Pages, APaletteSurvivesPageChangesAndIsHittableOnlyOnItsTab) {
  Go({1, 3});
  // The point is three pixels inside row 2, column 4. With nine swatches to a row its id is 321 +
  // 2 * 9 + 4 = 343.
  const int x = SwatchX(0, 4) + 3, y = SwatchY(0, 2) + 3;
  EXPECT_NE(HitTest(x, y), 321 + 18 + 4);
  SetColourGroupMode(51);  // group 0 to its palette
  EXPECT_TRUE(IsPaletteMode(0));
  EXPECT_EQ(HitTest(x, y), 321 + 18 + 4);
  EXPECT_EQ(GetElementState(44), 0);
  EXPECT_EQ(GetElementState(50), 1);
  EXPECT_EQ(GetElementState(52), 1);
  EXPECT_EQ(GetElementState(87), 0);  // no knobs in palette mode
  // A swatch has one sprite in each set of 216. The first two sets are shown here and the third is
  // not.
  EXPECT_TRUE(graphics.sprites[321 + 18 + 4].shown);
  EXPECT_TRUE(graphics.sprites[321 + 216 + 18 + 4].shown);
  EXPECT_FALSE(graphics.sprites[321 + 432 + 18 + 4].shown);

  ShowPage(2);
  EXPECT_NE(HitTest(x, y), 321 + 18 + 4);
  EXPECT_FALSE(graphics.sprites[321 + 18 + 4].shown);
  SelectTab(4);
  // The face page remembers tab 3, so ShowPage alone returns to it and the palette must come back
  // without a SelectTab.
  ShowPage(1);
  EXPECT_EQ(HitTest(x, y), 321 + 18 + 4);
  EXPECT_EQ(GetElementState(50), 1);
  SelectTab(0);
  EXPECT_NE(HitTest(x, y), 321 + 18 + 4);
  SelectTab(3);
  EXPECT_EQ(HitTest(x, y), 321 + 18 + 4);

  SetColourGroupMode(52);  // and back to the sliders
  EXPECT_FALSE(IsPaletteMode(0));
  EXPECT_NE(HitTest(x, y), 321 + 18 + 4);
  EXPECT_EQ(GetElementState(87), 1);
  SetColourGroupMode(52);  // already in slider mode: nothing
  EXPECT_FALSE(IsPaletteMode(0));
}

TEST_F(Pages, ThePresetListScrollsByOneRowAndTheSpecialsNever) {
  Go({0, 3});
  // A preset owns three consecutive cells starting from 236, so row j shows cell 236 + 3 * j while
  // the first row is 0.
  for (int j = 0; j < 7; ++j) EXPECT_EQ(Element(313 + j)->cell[0], 236 + 3 * j);
  // Eight presets in seven rows leave one row to scroll. Dragging 50 pixels beyond the lowest
  // thumb position must therefore stop at first row 1.
  const ScrollThumbGeometry bottom = GetScrollThumbGeometry(1, 8, 7);
  DragPresetThumb(bottom.y + 50);
  EXPECT_EQ(State().presetFirstRow, 1);
  for (int j = 0; j < 7; ++j) EXPECT_EQ(Element(313 + j)->cell[0], 239 + 3 * j);
  // The second and third cells are assigned crosswise: preset 1 uses 239, then 241, then 240.
  EXPECT_EQ(Element(313)->cell[1], 241);
  EXPECT_EQ(Element(313)->cell[2], 240);
  ApplyPresetRow(0, 319);  // now preset 7
  // Row 319 now shows cell 239 + 18 = 257, which is seven steps of three past 236. Preset 7 sets
  // this knob to 100.
  EXPECT_EQ(SliderValue(176), 100);
  DragPresetThumb(0);
  EXPECT_EQ(State().presetFirstRow, 0);

  SelectTab(4);
  // These cells are not evenly spaced: the first step is six and the others are three, so they
  // can't be computed from the row as the presets' cells are.
  const int specials[6] = {260, 266, 269, 272, 275, 278};
  for (int j = 0; j < 6; ++j) EXPECT_EQ(Element(313 + j)->cell[0], specials[j]);
  EXPECT_EQ(GetElementState(319), 0);
  EXPECT_EQ(State().canScrollDown, 1);  // it says it can, but does not
  DragPresetThumb(1000);
  EXPECT_EQ(State().specialFirstRow, 0);
  EXPECT_EQ(GetElementState(319), 0);
  // Six specials fill rows 0 to 5, so row 6 has no cell and its element 319 stays hidden.
  EXPECT_EQ(PresetRowCell(6), -1);
}

TEST_F(Pages, ShowingABodySubpageUndoesASpecialFileOnlyWhereSlidersApply) {
  for (int sub = 0; sub < 6; ++sub) {
    SCOPED_TRACE(sub);
    Go({0, 5});
    SetSliderValue(5, 176);
    // The sliders are applied before the flag is set, because with the flag at 1 they would leave
    // the body scales alone. The scale and flag written next imitate a loaded special file.
    ApplySliders(0);
    SetFrameScale(0, 5, 2.0f, 2.0f, 2.0f);
    SetCharacterFlagByte(0, 1);
    SelectTab(sub);
    // Subpages 0 to 3 clear the flag and restore the defaults. Subpages 4 and 5 must keep the
    // altered scales, the flag and the slider value.
    const bool undone = sub <= 3;
    EXPECT_EQ(GetCharacterFlagByte(0), undone ? 0 : 1);
    EXPECT_EQ(SliderValue(176), undone ? 50 : 5);
    EXPECT_FLOAT_EQ(GetFrameScaleX(0, 5), undone ? 1.0f : 2.0f);
    // Only the subpage's own knobs are on screen after the resets.
    if (sub == 3) {
      EXPECT_EQ(GetElementState(176), 0);
    }
    // Subpages 4 and 5 leave the flag at 1, which would stop ApplySliders from writing the body in
    // the next round.
    SetCharacterFlagByte(0, 0);
  }
}

TEST_F(Pages, ThePageShowerShowsThePageAgainAfterAReset) {
  Go({2, 4});
  // Only the element states are lost here. State() still holds page 2 and its tab 4, and the
  // restoring load has to rebuild the screen from them.
  HideEverything();
  ASSERT_TRUE(LoadUiSheets(kLoadUiRestore));
  EXPECT_EQ(State().page, 2);
  EXPECT_EQ(GetElementState(78), 1);
  EXPECT_EQ(State().currentLayer, 5);
}

}  // namespace
