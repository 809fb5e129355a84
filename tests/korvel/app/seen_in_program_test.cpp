// What a user sees in Korvel's running window over the sample content, with
// the program's own preview device: controls pressed as a user presses them
// and their effect looked for in the picture they should change.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <functional>

#include "korvel/controls/static_graph.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs_ui/effect/effect_tab.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "platform/ui/frame_view.h"
#include "tests/korvel/app/window_tour_fixture.h"

namespace {

class SeenInProgramTour : public korvel::app::testing::KorvelWindowTour {
 public:
  SeenInProgramTour() : KorvelWindowTour(WithPreviewDevice{}) {}
};

// The sample's effects are yellow (a ring of light, sparkles); nothing else
// in a cell's live picture (the wooden stage, its screen, the neutral dancer)
// is.
int YellowPixels(const QImage& picture) {
  int n = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() > 190 && c.green() > 160 && c.blue() < 110) ++n;
    }
  return n;
}

// A press on the first cell of the effect page starts its live picture in
// the cell, and the picture shows the effect playing over the stage, not the
// stage and the dancer alone.
TEST_F(SeenInProgramTour, APressedEffectCellPlaysItsEffectInItsLivePicture) {
  korvel::tabs_ui::CPropertyDialog* panel = korvel::app::testing::ShowSidePanelPage(Main(), korvel::tabs::kPageEffect);
  ASSERT_NE(panel, nullptr);
  korvel::tabs_ui::CEffectTab* page = panel->GetEffectTab();
  ASSERT_NE(page, nullptr);
  CStaticGraph* cell = page->Cell(0);
  ASSERT_TRUE(cell && cell->isVisible());
  const QPoint point = cell->geometry().center();
  QTest::mousePress(page, Qt::LeftButton, {}, point);
  QTest::mouseRelease(page, Qt::LeftButton, {}, point);
  ASSERT_EQ(page->GetSelectedCell(), 0);

  ui::FrameView* live = nullptr;
  for (auto* view : page->findChildren<ui::FrameView*>())
    if (view->isVisible()) live = view;
  ASSERT_NE(live, nullptr) << "the live picture lies over the pressed cell";
  EXPECT_EQ(live->geometry(), cell->geometry());
  const auto shown = [&] { return !live->CurrentFrame().isNull() && YellowPixels(live->CurrentFrame()) > 30; };
  EXPECT_TRUE(IdleUntil(shown)) << "yellow pixels: "
                                << (live->CurrentFrame().isNull() ? -1 : YellowPixels(live->CurrentFrame()));
}

}  // namespace
