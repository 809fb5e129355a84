// The preview in the real program with every part of it in use — the sample
// project's characters and captions, the stage screen projected with a
// video, an effect page's cell playing in its live picture — taken through
// each path that rebuilds the device's objects: OK in プレビュー設定, the movie
// dialog opened and closed, a movie written, and a device loss. After each
// the device was reset (no "reset error"), a cell plays in its live picture
// and the preview follows the position with the video on its screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>

#include "engine/graphics/device.h"
#include "korvel/app/editor_window_frame.h"
#include "korvel/controls/static_graph.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs_ui/effect/effect_tab.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/timeline/playback/preview_seek_bar.h"
#include "platform/gfx/device.h"
#include "tests/korvel/app/preview_reset_fixture.h"

namespace {

using korvel::app::testing::PreviewInUseTour;

class PreviewResetTour : public PreviewInUseTour {
 public:
  // A cell of the effect page pressed: its effect plays in the live picture
  // over it.
  ui::FrameView* PressEffectCell(int n) {
    korvel::tabs_ui::CPropertyDialog* panel =
        korvel::app::testing::ShowSidePanelPage(Main(), korvel::tabs::kPageEffect);
    if (!panel) return nullptr;
    korvel::tabs_ui::CEffectTab* page = panel->GetEffectTab();
    CStaticGraph* cell = page->Cell(n);
    if (!cell || !cell->isVisible()) return nullptr;
    const QPoint point = cell->geometry().center();
    QTest::mousePress(page, Qt::LeftButton, {}, point);
    QTest::mouseRelease(page, Qt::LeftButton, {}, point);
    ui::FrameView* live = nullptr;
    for (auto* view : page->findChildren<ui::FrameView*>())
      if (view->isVisible() && view->geometry() == cell->geometry()) live = view;
    return live;
  }
  // The cell pressed and a picture of its own, with its effect, in the live
  // picture over it (the other cell's picture was there before).
  bool PlaysInItsLivePicture(int n) {
    ui::FrameView* live = PressEffectCell(n);
    if (!live) return false;
    const QImage before = live->CurrentFrame();
    return IdleUntil([&] {
      const QImage now = live->CurrentFrame();
      return !now.isNull() && now != before && korvel::app::testing::EffectYellowPixels(now) > 30;
    });
  }
};

void ConfirmRenderSettings(PreviewResetTour& t) {
  ASSERT_TRUE(t.WithModal<QDialog>([&t] { t.Main().MenuAction(korvel::shell::kCmdRenderSettings)->trigger(); },
                                   [](QDialog& dialog) { korvel::app::testing::ClickOk(dialog); }));
}

void OpenAndCloseTheMovieDialog(PreviewResetTour& t) {
  ASSERT_TRUE(t.WithModal<korvel::movie_ui::CMovieRenderDlg>(
      [&t] { t.Main().MenuAction(korvel::shell::kCmdMovieOutput)->trigger(); },
      [](korvel::movie_ui::CMovieRenderDlg& dialog) {
        QTest::mouseClick(korvel::app::testing::MovieItem<QPushButton>(dialog, 2), Qt::LeftButton);
      }));
}

// Three frames written, the finished box answered, the dialog closed.
void WriteAShortMovie(PreviewResetTour& t) {
  const std::string path = (t.home.Path() / "short.avi").string();
  ASSERT_TRUE(t.WithModal<korvel::movie_ui::CMovieRenderDlg>(
      [&t] { t.Main().MenuAction(korvel::shell::kCmdMovieOutput)->trigger(); },
      [&](korvel::movie_ui::CMovieRenderDlg& dialog) {
        using korvel::app::testing::MovieItem;
        MovieItem<QLineEdit>(dialog, 1065)->setText(QStringLiteral("3"));
        MovieItem<QLineEdit>(dialog, 1053)->setText(QString::fromStdString(path));
        QTest::mouseClick(MovieItem<QPushButton>(dialog, 1044), Qt::LeftButton);
        QDeadlineTimer bound(60000);
        while (dialog.Model().RunState() != 0 && !bound.hasExpired()) QApplication::processEvents();
        QTest::mouseClick(MovieItem<QPushButton>(dialog, 2), Qt::LeftButton);
      }));
  EXPECT_TRUE(std::filesystem::exists(path)) << "the movie was written";
}

// The device reports itself lost and in need of a reset, as after a screen
// lock; the frame a move of the position presents meets it, and the
// engine's loss protocol resets the device.
void LoseTheDevice(PreviewResetTour& t) {
  gfx::Device* device = GetD3DDevice();
  device->SetCooperativeLevelForTesting(gfx::CooperativeLevel::NotReset);
  t.MoveTo(3060);
  EXPECT_TRUE(t.IdleUntil([device] { return device->TestCooperativeLevel() == gfx::Result::Ok; }))
      << "the device was never reset";
}

TEST_F(PreviewResetTour, APreviewInFullUseDrawsOnAfterEveryPathThatResetsTheDevice) {
  ASSERT_NO_FATAL_FAILURE(OpenSampleProject());
  ASSERT_NO_FATAL_FAILURE(ProjectTheVideo());
  MoveTo(1920);
  ASSERT_TRUE(ScreenShowsThePosition()) << "the stage screen shows the video before any reset";

  const struct {
    const char* name;
    void (*run)(PreviewResetTour&);
  } paths[] = {
      {"プレビュー設定 › OK", ConfirmRenderSettings},
      {"動画出力 opened and closed", OpenAndCloseTheMovieDialog},
      {"動画出力 writing a movie", WriteAShortMovie},
      {"a device loss", LoseTheDevice},
  };
  ASSERT_TRUE(PlaysInItsLivePicture(0)) << "the effect cell's live picture";
  int cell = 0;
  for (const auto& path : paths) {
    SCOPED_TRACE(path.name);
    path.run(*this);
    EXPECT_EQ(DebugOutput().find("reset error"), std::string::npos) << DebugOutput();
    cell = 1 - cell;
    EXPECT_TRUE(PlaysInItsLivePicture(cell)) << "the other cell's live picture";
    for (const int ticks : {750, 1920}) {
      const QImage before = Picture();
      MoveTo(ticks);
      EXPECT_TRUE(IdleUntil([&] { return Picture() != before; })) << "the preview stood still at " << Position();
      EXPECT_TRUE(ScreenShowsThePosition()) << "the screen lost the video at " << Position();
    }
  }
}

// The preview's 3-D view is 720 x 406 in the preview window as the program
// places it: every column and row of it shows, none cut by the window.
TEST_F(PreviewResetTour, ThePreviewShowsItsWholePictureToTheLastColumn) {
  ASSERT_NO_FATAL_FAILURE(OpenSampleProject());
  EXPECT_EQ(View().size(), QSize(720, 406));
  EXPECT_EQ(Picture().size(), QSize(720, 406));
  // Inside each window around it, up to the preview window's frame (the main
  // window's own view may scroll it).
  QWidget* frame = &View();
  while (frame && !qobject_cast<korvel::app::EditorWindowFrame*>(frame)) {
    QWidget* parent = frame->parentWidget();
    ASSERT_NE(parent, nullptr);
    const QRect inParent(View().mapTo(parent, QPoint(0, 0)), View().size());
    EXPECT_TRUE(parent->rect().contains(inParent))
        << parent->metaObject()->className() << " " << parent->width() << " x " << parent->height() << " cuts "
        << inParent.right();
    frame = parent;
  }
}

}  // namespace
