// What a user sees in Korvel's running window over the sample content, with
// the program's own preview device: controls pressed as a user presses them
// and their effect looked for in the picture they should change.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QRadioButton>
#include <QTest>

#include <functional>

#include "engine/scene/debug_text.h"
#include "korvel/app/render_settings_dialog.h"
#include "korvel/controls/static_graph.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/shell/render_settings_form.h"
#include "korvel/timeline/playback/preview_seek_bar.h"
#include "korvel/timeline_ui/preview_window.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs_ui/effect/effect_tab.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "platform/ui/frame_view.h"
#include "tests/korvel/app/window_tour_fixture.h"

namespace {

using korvel::app::testing::EffectYellowPixels;

class SeenInProgramTour : public korvel::app::testing::KorvelWindowTour {
 public:
  SeenInProgramTour() : KorvelWindowTour(WithPreviewDevice{}) {}
};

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
  const auto shown = [&] { return !live->CurrentFrame().isNull() && EffectYellowPixels(live->CurrentFrame()) > 30; };
  EXPECT_TRUE(IdleUntil(shown)) << "yellow pixels: "
                                << (live->CurrentFrame().isNull() ? -1 : EffectYellowPixels(live->CurrentFrame()));
}

// The white pixels of the picture's frame-rate corner, the 180 x 20 pixels
// at (50, 10) where the rate is written.
int WhitePixelsAtTheRate(const QImage& picture) {
  int n = 0;
  for (int y = 10; y < 30 && y < picture.height(); ++y)
    for (int x = 50; x < 230 && x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() > 230 && c.green() > 230 && c.blue() > 230) ++n;
    }
  return n;
}

// プレビュー設定's FPS 表示する, chosen and confirmed with OK, writes
// "FPS n" into the top left of the preview's picture, still and while it
// plays; 表示しない takes it away again.
TEST_F(SeenInProgramTour, TheFrameRateChosenInThePreviewSettingsShowsInThePicture) {
  ui::FrameView& view = *Main().View()->PreviewView();
  ASSERT_TRUE(IdleUntil([&] { return !view.CurrentFrame().isNull(); }));
  const int before = WhitePixelsAtTheRate(view.CurrentFrame());
  QAction* entry = Main().MenuAction(korvel::shell::kCmdRenderSettings);
  ASSERT_NE(entry, nullptr);
  const auto choose = [entry](bool shown) {
    return korvel::app::testing::ActOnModal<korvel::app::CSetingDialog>(
        [entry] { entry->trigger(); },
        [shown](korvel::app::CSetingDialog& d) {
          QTest::mouseClick(shown ? d.OnButton(korvel::shell::kGroupFps) : d.OffButton(korvel::shell::kGroupFps),
                            Qt::LeftButton);
          korvel::app::testing::ClickButtonOfRole(d, QDialogButtonBox::AcceptRole);
        });
  };
  ASSERT_TRUE(choose(true));
  const auto written = [&] { return WhitePixelsAtTheRate(view.CurrentFrame()) > before + 20; };
  EXPECT_TRUE(IdleUntil(written)) << "white pixels: " << WhitePixelsAtTheRate(view.CurrentFrame()) << ", before "
                                  << before;
  const DebugLine* line = GetDebugLine(5);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->used && std::string(line->text).rfind("FPS ", 0) == 0) << line->text;

  auto* preview = Main().findChild<korvel::timeline_ui::CPreviewDialog*>();
  ASSERT_NE(preview, nullptr);
  const auto& play = korvel::timeline::kPreviewButtonRects[korvel::timeline::kZonePlayPause];
  const QPoint playAt(play.x + play.width / 2, play.y + play.height / 2);
  QTest::mouseClick(preview, Qt::LeftButton, {}, playAt);
  ASSERT_TRUE(preview->IsPlaying());
  const QImage still = view.CurrentFrame();
  EXPECT_TRUE(IdleUntil([&] { return view.CurrentFrame() != still && written(); })) << "not while playing";
  QTest::mouseClick(preview, Qt::LeftButton, {}, playAt);

  ASSERT_TRUE(choose(false));
  EXPECT_TRUE(IdleUntil([&] { return WhitePixelsAtTheRate(view.CurrentFrame()) <= before; }));
}

}  // namespace
