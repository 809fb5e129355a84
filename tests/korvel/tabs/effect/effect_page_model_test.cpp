// The effect page without its widgets: which effects a stage offers, where a
// category's cells stand, the id look-ups, the wheel's notches, the effect and
// camera category lists and the choice of the panel row a release drops on.
#include "korvel/tabs/effect/effect_page_model.h"

#include <gtest/gtest.h>

#include "korvel/tabs/shared/category_strip.h"
#include "korvel/tabs/shared/thumbnail_drag_state.h"
#include "korvel/tabs/shared/thumbnail_grid.h"

namespace korvel::tabs {
namespace {

EffectRecord Effect(int id, int group, int category) {
  // Value-initialised, so the fields a test does not name are zero and not leftovers.
  EffectRecord e{};
  e.number = id;
  e.stageKind = group;
  e.category = category;
  return e;
}

StageRecord Stage(int number, int cameraSet) {
  StageRecord s{};
  s.number = number;
  s.cameraSet = cameraSet;
  return s;
}

TEST(EffectPage, AStageListsTheEffectsOfItsCameraSetsGroupAsThePreloaderDoes) {
  ContentCatalog catalog;
  catalog.stages = {Stage(1, 1), Stage(2, 1), Stage(3, 2), Stage(8, 8), Stage(12, 12)};
  // The expected lists hold positions in this table, not effect ids. Position 7 has group 8 and
  // position 6 has group 999; neither is listed by any case, since set 8 maps to group 6 and stage
  // 999 without a row maps to set 0. Set 12 maps to group 11, at position 5.
  catalog.effects = {Effect(10, 1, 0), Effect(11, 1, 1), Effect(12, 2, 0), Effect(13, 0, 0),
                     Effect(14, 6, 2), Effect(15, 11, 0), Effect(16, 999, 0), Effect(17, 8, 0)};
  const struct {
    int stage;
    std::vector<int> list;
    const char* what;
  } cases[] = {
      {1, {0, 1}, "stage 1, set 1"},
      {2, {0, 1}, "another stage of the same set keeps the same effects"},
      {3, {2}, "set 2"},
      {8, {4}, "sets 6..9 share the effects of group 6, whose meshes are preloaded"},
      {12, {5}, "a set above 9 has the group below it"},
      {999, {3}, "the custom stage without a row counts as set 0"},
      {5, {}, "no row: the number stands for its set; nothing of group 5"},
  };
  for (const auto& c : cases) EXPECT_EQ(EffectListForStage(catalog, c.stage), c.list) << c.what;
}

TEST(EffectPage, ACategoryPlacesItsCellsInListOrderAndRepeatedIdsKeepTheirOwnCategory) {
  std::vector<EffectRecord> effects = {Effect(1, 0, 0), Effect(2, 0, 1), Effect(3, 0, 0), Effect(4, 0, 3),
                                       Effect(5, 0, 0)};
  const std::vector<int> list = {0, 1, 2, 3, 4};
  // The places run parallel to the list: -1 marks a cell outside the category, and the others are
  // numbered without gaps. Positions 0, 2 and 4 have category 0 and get places 0, 1 and 2.
  CategoryPlaces zero = PlaceCategoryCells(effects, list, 0);
  EXPECT_EQ(zero.shown, 3);
  EXPECT_EQ(zero.place, (std::vector<int>{0, -1, 1, -1, 2}));
  // With two columns the places 0, 1, 2 are (0, 0), (1, 0), (0, 1).
  EXPECT_EQ(GridCellRect(zero.place[4], 2, 0), (PanelRect{14, 127, 174, 117}));
  EXPECT_EQ(PlaceCategoryCells(effects, list, 2).shown, 0);
  EXPECT_EQ(GridScrollRange(0, 2, 371).max, 0) << "an empty category does not scroll";

  // Two rows with one id: each cell goes by its own row's category.
  effects[1].number = 1;
  const CategoryPlaces one = PlaceCategoryCells(effects, list, 1);
  EXPECT_EQ(one.place, (std::vector<int>{-1, 0, -1, -1, -1}));
  // Indices 9 and -1 still get an entry, so the result keeps the length of the list and can be
  // read by cell.
  EXPECT_EQ(PlaceCategoryCells(effects, {0, 9, -1}, 0).place, (std::vector<int>{0, -1, -1}))
      << "indices outside the table are never placed";

  // Both look-ups answer -1 for what they cannot find, including an id of -1 and index 5, one past
  // the last of the five rows.
  EXPECT_EQ(FindEffectIndexById(effects, 1), 0) << "the first row with the id";
  EXPECT_EQ(FindEffectIndexById(effects, 4), 3);
  EXPECT_EQ(FindEffectIndexById(effects, 42), -1);
  EXPECT_EQ(FindEffectIndexById(effects, -1), -1);
  EXPECT_EQ(EffectIdByIndex(effects, 4), 5);
  EXPECT_EQ(EffectIdByIndex(effects, 5), -1);
  EXPECT_EQ(EffectIdByIndex(effects, -1), -1);
}

TEST(EffectPage, SmallWheelDeltasAddUpToWholeNotches) {
  // The scroll range is 508 and the page 127. A notch is 120 units and moves a third of a page,
  // 127 / 3 = 42 in whole pixels.
  const GridScroll scroll{127 * 4, 127};
  // Keeps the part of a notch not yet used between calls, so one object has to serve the whole
  // sequence.
  WheelNotches wheel;
  int pos = 0;
  auto turn = [&](int delta) { pos = GridWheelStep(scroll, pos, wheel.Take(delta)); };
  turn(-120);
  EXPECT_EQ(pos, 42) << "a notch down scrolls a third of a page";
  turn(240);
  EXPECT_EQ(pos, 0) << "two notches up stop at the top";
  // Seven deltas of 15 make 105, still short of 120; the eighth reaches it and scrolls by 42 once.
  for (int i = 0; i < 7; ++i) turn(-15);
  EXPECT_EQ(pos, 0) << "seven small deltas are not yet a notch";
  turn(-15);
  EXPECT_EQ(pos, 42) << "the eighth completes it";
  turn(-60);
  turn(30);
  turn(-60);
  EXPECT_EQ(pos, 42) << "a turn the other way drops what was gathered";
}

TEST(CategoryList, TheEffectAndCameraListsPickByTheirOwnButtons) {
  // An empty result means the press changes nothing, as on the current button or in a gap between
  // buttons. A press outside the list answers with the current category itself, which closes the
  // list without switching: 1 for the press below, 4 for the one to the right.
  const struct {
    const std::vector<CategoryButton>& buttons;
    int width, height, current, x, y;
    std::vector<int> picks;
    const char* what;
  } cases[] = {
      {EffectCategoryButtons(), kEffectCategoryListWidth, kEffectCategoryListHeight, 0, 30, 40, {2}, "SMOKE"},
      {EffectCategoryButtons(), kEffectCategoryListWidth, kEffectCategoryListHeight, 0, 30, 55, {3}, "ETC"},
      {EffectCategoryButtons(), kEffectCategoryListWidth, kEffectCategoryListHeight, 1, 30, 75, {1}, "below"},
      {EffectCategoryButtons(), kEffectCategoryListWidth, kEffectCategoryListHeight, 1, 30, 24, {}, "the current one"},
      {CameraCategoryButtons(), kCameraCategoryListWidth, kCameraCategoryListHeight, 0, 30, 57, {3}, "ZOOM"},
      {CameraCategoryButtons(), kCameraCategoryListWidth, kCameraCategoryListHeight, 0, 30, 90, {5}, "CUSTOM"},
      {CameraCategoryButtons(), kCameraCategoryListWidth, kCameraCategoryListHeight, 4, 30, 65, {}, "a gap"},
      {CameraCategoryButtons(), kCameraCategoryListWidth, kCameraCategoryListHeight, 4, 80, 20, {4}, "right of it"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CategoryListPicks(c.buttons, c.current, c.x, c.y, c.width, c.height), c.picks) << c.what;
}

TEST(PanelDrop, AReleaseGoesToTheFirstShownRowUnderItOnlyWhileThePanelsTabOrAllRowsShow) {
  // Row 1 is hidden and overlaps row 2 between 150 and 180, so y 160 lies in both and must reach
  // row 2. At y 140 row 0 has ended, since the edges themselves do not count.
  const std::vector<RowSpan> rows = {{100, 140, true, true}, {140, 180, false, true}, {150, 190, true, true}};
  const struct {
    int tab, y, line;
    const char* what;
  } cases[] = {
      {3, 120, 0, "the effect tab"},
      {7, 120, 0, "all rows"},
      {8, 120, 0, "the favourites"},
      {4, 120, -1, "the camera tab"},
      {0, 120, -1, "a character tab"},
      {3, 160, 2, "a hidden row is passed over"},
      {3, 140, -1, "an edge is not inside"},
      {3, 195, -1, "below every row"},
  };
  // The first argument is the panel's own tab. Besides that tab, 7 and 8 also accept the drop; on
  // other tabs the answer is -1 even with a row under the pointer.
  for (const auto& c : cases) EXPECT_EQ(ChoosePanelDropLine(3, c.tab, c.y, rows), c.line) << c.what;
  EXPECT_EQ(ChoosePanelDropLine(4, 4, 120, rows), 0) << "the camera page on the camera tab";
}

}  // namespace
}  // namespace korvel::tabs
