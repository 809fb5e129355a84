// The side panel's page changes, the page numbers it gives the tab preview,
// and its layout.
#include "korvel/tabs/shared/side_panel_model.h"

#include <gtest/gtest.h>

#include "korvel/preview/tab_preview.h"
#include "korvel/tabs/shared/side_panel_layout.h"
#include "korvel/tabs/shared/thumbnail_grid.h"

namespace korvel::tabs {
namespace {

// Collects the shown windows in ascending number, so the expected lists in the table must follow
// that order too.
std::vector<int> Shown(const PageChangePlan& plan) {
  std::vector<int> shown;
  for (int w = 0; w < kPanelWindowCount; ++w)
    if (plan.shown[static_cast<std::size_t>(w)]) shown.push_back(w);
  return shown;
}

// A row goes from a previous to a selected page. Pages 0 to 4 are prepared only when the page
// really changes: 1 to 0 prepares 0, but 0 to 0 prepares nothing.
TEST(SidePanelPages, APageChangeRebuildsOnlyANewContentPageAndShowsExactlyItsWindows) {
  const struct {
    // Matters here for the camera page alone: category 5 adds the custom camera bar, category 0
    // does not.
    int previous, selected, cameraCategory;
    // The content page to rebuild, or -1 for none, as for pages 5 to 8.
    int prepare;
    std::vector<int> shown;
    // True when page 6 is left for another page; staying on 6 or arriving there restores nothing.
    bool restore;
  } cases[] = {
      {1, 0, 0, 0, {kWndDancePage, kWndDanceStrip, kWndInterpolationBar}, false},
      {0, 0, 0, -1, {kWndDancePage, kWndDanceStrip, kWndInterpolationBar}, false},  // the page already shown
      {0, 1, 0, 1, {kWndFacePage}, false},
      {0, 2, 0, 2, {kWndLipPage}, false},
      {6, 3, 0, 3, {kWndEffectPage, kWndEffectStrip}, true},
      {0, 4, 0, 4, {kWndCameraPage, kWndCameraStrip}, false},
      {0, 4, 5, 4, {kWndCameraPage, kWndCameraStrip, kWndCustomCameraBar}, false},
      {6, 5, 0, -1, {kWndTextPage}, true},
      {5, 6, 0, -1, {kWndEventPage, kWndEventStrip}, false},
      {6, 6, 0, -1, {kWndEventPage, kWndEventStrip}, false},
      {6, 7, 0, -1, {kWndStagePage}, true},
      {7, 8, 0, -1, {kWndPropertyPage}, false},
  };
  for (const auto& c : cases) {
    const PageChangePlan plan = PlanPageChange(c.previous, c.selected, c.cameraCategory);
    EXPECT_EQ(plan.prepare, c.prepare) << c.previous << " -> " << c.selected;
    EXPECT_EQ(Shown(plan), c.shown) << c.previous << " -> " << c.selected;
    EXPECT_EQ(plan.restoreCharacters, c.restore) << c.previous << " -> " << c.selected;
    EXPECT_EQ(plan.showCharacterThumbnail, c.selected == kPageProperty);
  }
}

TEST(SidePanelPages, TheTabPreviewTellsOnlyItsFourPagesApart) {
  // Indexed by panel page number. The lip page, 2, counts as other although it has content to
  // prepare, as do pages 5 to 8.
  const int expected[kPanelPageCount] = {korvel::kPageDance, korvel::kPageFace,   korvel::kPageOther,
                                         korvel::kPageEffect, korvel::kPageCamera, korvel::kPageOther,
                                         korvel::kPageOther,  korvel::kPageOther,  korvel::kPageOther};
  for (int page = 0; page < kPanelPageCount; ++page) EXPECT_EQ(TabPreviewPageOf(page), expected[page]) << page;
  // A number outside the panel's pages falls back to other instead of indexing a table.
  EXPECT_EQ(TabPreviewPageOf(-1), korvel::kPageOther);
}

// The 300 x 300 row expects the same result as 498 x 549, which is therefore the smallest layout.
// The last row is 496 wider and 245 taller: the dance page grows from 458 x 371 to 954 x 616,
// while the bar keeps its size and moves down from 466 to 711.
TEST(SidePanelLayout, GrowthWidensTheContentPagesMovesTheBarsAndAddsColumns) {
  const struct {
    int width, height;
    PanelRect tab, dance, face, stage, bar;
    int columns;
  } cases[] = {
      {498, 549, {10, 10, 478, 529}, {20, 90, 458, 371}, {20, 90, 488, 421}, {20, 50, 458, 491}, {20, 466, 438, 44}, 2},
      {300, 300, {10, 10, 478, 529}, {20, 90, 458, 371}, {20, 90, 488, 421}, {20, 50, 458, 491}, {20, 466, 438, 44}, 2},
      {994, 794, {10, 10, 974, 774}, {20, 90, 954, 616}, {20, 90, 984, 666}, {20, 50, 954, 736}, {20, 711, 438, 44}, 5},
  };
  for (const auto& c : cases) {
    const SidePanelLayout l = LayOutSidePanel(c.width, c.height);
    EXPECT_EQ(l.tabControl, c.tab) << c.width;
    EXPECT_EQ(l.windows[kWndDancePage], c.dance) << c.width;
    EXPECT_EQ(l.windows[kWndEffectPage], c.dance) << c.width;
    EXPECT_EQ(l.windows[kWndFacePage], c.face) << c.width;
    EXPECT_EQ(l.windows[kWndLipPage].width, c.face.width) << c.width;
    EXPECT_EQ(l.windows[kWndStagePage], c.stage) << c.width;
    EXPECT_EQ(l.windows[kWndInterpolationBar], c.bar) << c.width;
    // Both bars share one place, which works because the dance page shows one and the camera page
    // the other.
    EXPECT_EQ(l.windows[kWndCustomCameraBar], c.bar) << c.width;
    // The strip stays put at every size; only the pages beneath it grow.
    EXPECT_EQ(l.windows[kWndDanceStrip], (PanelRect{20, 60, kStripWidth, kStripHeight})) << c.width;
    EXPECT_EQ(GridColumns(l.windows[kWndDancePage].width), c.columns) << c.width;
  }
}

// The tabs' band follows the rows scrolled out of sight down to the panel's
// foot and no further; the pages and the frame stay where they are.
TEST(SidePanelLayout, TheTabsBandStaysAtTheTopOfWhatIsInSight) {
  // The band's top is the hidden height held between 0 and the panel height less the band: -20
  // gives 0, and 600 in a panel of 549 stops at 506. In the taller panel 700 is still below the
  // limit of 751, so it is kept.
  const struct {
    int height, hiddenAbove, bandTop;
  } cases[] = {{549, 0, 0}, {549, -20, 0}, {549, 150, 150}, {549, 600, 549 - 43}, {794, 700, 700}, {794, 800, 794 - 43}};
  for (const auto& c : cases) {
    const SidePanelLayout l = LayOutSidePanel(498, c.height, c.hiddenAbove);
    EXPECT_EQ(l.tabsBand, (PanelRect{0, c.bandTop, 498, kPanelTabsBandHeight})) << c.hiddenAbove;
    // Compares with the layout made without a scroll amount, so scrolling may move nothing but the
    // band.
    EXPECT_EQ(l.windows, LayOutSidePanel(498, c.height).windows) << c.hiddenAbove;
    EXPECT_EQ(l.tabControl.y, 10);
  }
  // The stage page starts higher than the dance and face pages, so it is the one an unscrolled
  // band could cover first.
  EXPECT_LE(kPanelTabsBandHeight, LayOutSidePanel(498, 549).windows[kWndStagePage].y) << "no page under the band at the top";
}

}  // namespace
}  // namespace korvel::tabs
