// A tour of the side panel's stage page in the real main window: the page
// chosen by a click on its tab, then its weather and time-of-day list and its
// buttons used as a user does, and what the user then sees checked: the
// project's weather and time, the step in the history, the colour button
// greyed on a stage that takes no colour; over the sample content, with the
// program's preview device, the custom stage applied from the strip and a
// colour chosen in the colour dialog, in the project and in the preview.
#include <gtest/gtest.h>

// Before Qt's headers, whose "slots" keyword would rename a member of it.
#include "korvel/timeline/files/project_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "korvel/controls/color_button.h"
#include "korvel/controls/owner_drawn_tab.h"
#include "korvel/shell/editor_access.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs/stage/stage_page_model.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/tabs_ui/stage/stage_select_strip.h"
#include "korvel/tabs_ui/stage/stage_tab.h"
#include "korvel/timeline/controller/timeline_scene_runtime.h"
#include "korvel/timeline/panels/panel_kinds.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/tracks/play_track.h"
#include "korvel/timeline_ui/timeline_toolbar.h"
#include "korvel/timeline_ui/timeline_view_dialog.h"
#include "platform/ui/frame_view.h"
#include "tests/korvel/app/window_tour_fixture.h"

namespace {

using korvel::app::testing::Seen;
using StagePageTour = korvel::app::testing::KorvelWindowTour;

// The stage page shown by a click on its tab, as a user chooses it.
korvel::tabs_ui::CStageTab* ShowStagePage(korvel::app::KorvelMainWindow& main) {
  auto* panel = korvel::app::testing::ShowSidePanelPage(main, korvel::tabs::kPageStage);
  return panel ? panel->GetStageTab() : nullptr;
}

// The weather and time-of-day list stepped with the keys: each entry chosen
// is the project's weather and time and one step of the history; the list
// ends at its last entry.
TEST_F(StagePageTour, EachWeatherAndTimeChosenFromTheListIsTheProjectsAndOneStep) {
  korvel::tabs_ui::CStageTab* page = ShowStagePage(Main());
  ASSERT_NE(page, nullptr);
  QComboBox* presets = page->Presets();
  ASSERT_TRUE(presets->isVisible());
  ASSERT_EQ(presets->count(), korvel::tabs::kStagePresetCount);
  ASSERT_EQ(presets->currentIndex(), 0);
  korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  korvel::shell::EditorWindowsAccess& access = korvel::app::ProgramEditorWindows();
  presets->setFocus();
  struct Step {
    Qt::Key key;
    int preset;
  };
  int steps = access.GetHistoryIndex();
  std::vector<Step> walk = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}};
  for (int preset = 2; preset < korvel::tabs::kStagePresetCount; ++preset) walk.push_back({Qt::Key_Down, preset});
  for (const Step& s : walk) {
    SCOPED_TRACE(s.preset);
    QTest::keyClick(presets, s.key);
    EXPECT_EQ(presets->currentIndex(), s.preset);
    EXPECT_EQ(data.GetTimeOfDay(), s.preset % korvel::tabs::kTimesOfDay);
    EXPECT_EQ(data.GetWeather(), s.preset / korvel::tabs::kTimesOfDay);
    EXPECT_EQ(access.GetHistoryIndex(), ++steps);
  }
  QTest::keyClick(presets, Qt::Key_Down);
  EXPECT_EQ(presets->currentIndex(), korvel::tabs::kStagePresetCount - 1) << "the list ends at its last entry";
  EXPECT_EQ(access.GetHistoryIndex(), steps) << "a key past the end chooses nothing";
}

// On a stage that takes no colour the colour button is greyed and a click on
// it opens nothing and changes nothing.
TEST_F(StagePageTour, TheColourButtonIsGreyedOnAStageThatTakesNoColour) {
  korvel::tabs_ui::CStageTab* page = ShowStagePage(Main());
  ASSERT_NE(page, nullptr);
  ASSERT_NE(korvel::app::ProgramEditData().GetStageNo(), korvel::tabs::kCustomStage);
  QApplication::processEvents();
  EXPECT_FALSE(page->ColorButton()->isEnabled());
  const int color = korvel::app::ProgramEditData().GetBackColor();
  const Seen seen = Press([page] { QTest::mouseClick(page->ColorButton(), Qt::LeftButton); });
  EXPECT_TRUE(seen.dialogs.empty() && seen.boxes.empty()) << testsupport::Joined(seen.dialogs);
  EXPECT_EQ(korvel::app::ProgramEditData().GetBackColor(), color);
}

class StagePageContentTour : public korvel::app::testing::KorvelWindowTour {
 public:
  StagePageContentTour() : KorvelWindowTour(WithPreviewDevice{}) {}

  // The preview's picture after the program's idle passes once it shows
  // what done asks for; null after the idle bound without.
  QImage PictureWhen(const std::function<bool(const QImage&)>& done) {
    const ui::FrameView& view = *Main().View()->PreviewView();
    const auto shown = [&] { return !view.CurrentFrame().isNull() && done(view.CurrentFrame()); };
    return IdleUntil(shown) ? view.CurrentFrame() : QImage();
  }
  // The custom stage's cell picked in the page's strip, scrolled to it with
  // the wheel, as a user picks it; its index, -1 when the catalogue has none.
  int PickCustomStage(korvel::tabs_ui::CStageTab& page) {
    const std::vector<StageRecord>& stages = app->GetContentCatalog().stages;
    int custom = -1;
    for (size_t i = 0; i < stages.size(); ++i)
      if (stages[i].number == korvel::tabs::kCustomStage) custom = static_cast<int>(i);
    if (custom < 0) return -1;
    PickStage(page, custom);
    return custom;
  }
  // The strip's cell picked, scrolled to it with the wheel, as a user picks it.
  static void PickStage(korvel::tabs_ui::CStageTab& page, int cell) {
    korvel::tabs_ui::CStageSelectDialog& strip = *page.Strip();
    const int cellX = cell * korvel::tabs::kStageCellPitch + korvel::tabs::kStageCellWidth / 2;
    const QPoint inStrip(strip.width() / 2, strip.CellAreaHeight() / 2);
    while (cellX - strip.Offset() >= strip.width() && strip.Offset() < strip.Maximum()) {
      QWheelEvent notch(inStrip, strip.mapToGlobal(inStrip), {}, {0, -120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
      QApplication::sendEvent(&strip, &notch);
    }
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(cellX - strip.Offset(), inStrip.y()));
  }
};

// Answers the colour dialog the next press opens as a user does: the colour
// typed into its HTML field, then the button (OK or Cancel); the dialog's
// title noted.
void AnswerColorDialogWith(const char* html, QDialogButtonBox::StandardButton button, std::string* title) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, html, button, title] {
    auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll->stop();
    poll->deleteLater();
    *title = dialog->windowTitle().toStdString();
    for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) {
      if (!field->text().startsWith(QLatin1Char('#'))) continue;
      field->setFocus();
      QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(field, QString::fromLatin1(html));
    }
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QTest::mouseClick(buttons->button(button), Qt::LeftButton);
  });
  poll->start(10);
}

// The custom stage picked in the strip (scrolled to it with the wheel) and
// applied is the project's stage as one step, its colour button no longer
// greyed and the preview's background its default blue; a colour chosen in
// the button's colour dialog is the project's background as one step, and
// the preview's background shows it, and the edit menu's undo and redo take
// it off and back; another one typed and cancelled changes nothing.
TEST_F(StagePageContentTour, AColourChosenOnTheCustomStageIsTheProjectsAsOneStepAndThePreviewShowsIt) {
  korvel::tabs_ui::CStageTab* page = ShowStagePage(Main());
  ASSERT_NE(page, nullptr);
  QImage first = PictureWhen([](const QImage&) { return true; });
  ASSERT_FALSE(first.isNull());

  const int custom = PickCustomStage(*page);
  ASSERT_GE(custom, 0) << "the sample catalogue holds the custom stage";
  ASSERT_EQ(page->SelectedCell(), custom);
  korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  korvel::shell::EditorWindowsAccess& access = korvel::app::ProgramEditorWindows();
  const int steps = access.GetHistoryIndex();
  QTest::mouseClick(page->ApplyButton(), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(data.GetStageNo(), korvel::tabs::kCustomStage);
  EXPECT_EQ(access.GetHistoryIndex(), steps + 1);
  ASSERT_TRUE(page->ColorButton()->isEnabled());
  const QColor blue(0, 0, 255);
  EXPECT_FALSE(PictureWhen([&](const QImage& p) { return p.pixelColor(0, 0) == blue; }).isNull())
      << "the custom stage's default blue";

  std::string title;
  AnswerColorDialogWith("#20c040", QDialogButtonBox::Ok, &title);
  QTest::mouseClick(page->ColorButton(), Qt::LeftButton);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(title.empty()) << "no colour dialog came";
  EXPECT_EQ(data.GetBackColor(), 0x40c020) << "the chosen colour as the project's COLORREF";
  EXPECT_EQ(access.GetHistoryIndex(), steps + 2);
  const QColor chosen(0x20, 0xc0, 0x40);
  EXPECT_FALSE(PictureWhen([&](const QImage& p) { return p.pixelColor(0, 0) == chosen; }).isNull())
      << "the preview's background in the chosen colour";

  // The step comes off and back with the edit menu's undo and redo, in the
  // project and in the preview.
  ASSERT_TRUE(Press(Main().MenuAction(korvel::shell::kCmdUndo)).dialogs.empty());
  EXPECT_EQ(data.GetBackColor(), static_cast<int>(korvel::tabs::kDefaultStageColor));
  EXPECT_FALSE(PictureWhen([&](const QImage& p) { return p.pixelColor(0, 0) == blue; }).isNull())
      << "the undone colour's blue";
  ASSERT_TRUE(Press(Main().MenuAction(korvel::shell::kCmdRedo)).dialogs.empty());
  EXPECT_EQ(data.GetBackColor(), 0x40c020);
  EXPECT_FALSE(PictureWhen([&](const QImage& p) { return p.pixelColor(0, 0) == chosen; }).isNull())
      << "the redone colour";

  title.clear();
  AnswerColorDialogWith("#ff8000", QDialogButtonBox::Cancel, &title);
  QTest::mouseClick(page->ColorButton(), Qt::LeftButton);
  EXPECT_FALSE(title.empty()) << "no colour dialog came";
  EXPECT_EQ(data.GetBackColor(), 0x40c020);
  EXPECT_EQ(access.GetHistoryIndex(), steps + 2);
}

// A new project after a colour chosen on the custom stage: the project's
// colour is the default blue again, and the preview shows the new project's
// first stage with black behind it, not the old project's colour.
TEST_F(StagePageContentTour, ANewProjectShowsItsFirstStageOnBlackAfterAColouredCustomStage) {
  korvel::tabs_ui::CStageTab* page = ShowStagePage(Main());
  ASSERT_NE(page, nullptr);
  ASSERT_GE(PickCustomStage(*page), 0) << "the sample catalogue holds the custom stage";
  QTest::mouseClick(page->ApplyButton(), Qt::LeftButton);
  QApplication::processEvents();
  korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  ASSERT_EQ(data.GetStageNo(), korvel::tabs::kCustomStage);
  std::string title;
  AnswerColorDialogWith("#20c040", QDialogButtonBox::Ok, &title);
  QTest::mouseClick(page->ColorButton(), Qt::LeftButton);
  const QColor chosen(0x20, 0xc0, 0x40);
  ASSERT_FALSE(PictureWhen([&](const QImage& p) { return p.pixelColor(0, 0) == chosen; }).isNull())
      << "the preview's background in the chosen colour";

  boxes.Answer(os::IDNO);
  const Seen asked = Press(Main().MenuAction(korvel::shell::kCmdNewProject));
  ASSERT_EQ(asked.boxes.size(), 1u) << "the question whether to save the changes";
  EXPECT_EQ(data.GetStageNo(), 0);
  EXPECT_EQ(data.GetBackColor(), static_cast<int>(korvel::tabs::kDefaultStageColor));
  const auto showsChosen = [&](const QImage& p) {
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x)
        if (p.pixelColor(x, y) == chosen) return true;
    return false;
  };
  EXPECT_FALSE(PictureWhen([&](const QImage& p) { return !showsChosen(p); }).isNull())
      << "the first stage shows the old colour behind it";
  // The new project shows the first page; back on the stage page, the colour
  // button is greyed.
  ASSERT_EQ(ShowStagePage(Main()), page);
  QApplication::processEvents();
  EXPECT_FALSE(page->ColorButton()->isEnabled()) << "the first stage takes no colour";
}

// Another stage applied from the strip re-points the effect items to its own
// effects, and the lists the preview plays are built anew from the rows: they
// hold the effect the row now shows, not the one it showed before.
TEST_F(StagePageContentTour, AnotherStageAppliedBuildsThePreviewsListsFromTheRows) {
  korvel::tabs_ui::CStageTab* page = ShowStagePage(Main());
  ASSERT_NE(page, nullptr);
  ASSERT_GE(app->GetContentCatalog().stages.size(), 2u);
  korvel::timeline_ui::CTimelineViewDialog* timeline = korvel::app::ProgramTimelineWindow();
  ASSERT_NE(timeline, nullptr);
  QCheckBox* preview = timeline->GetTimelineComonDialog()->PreviewCheck();
  if (!preview->isChecked()) QTest::mouseClick(preview, Qt::LeftButton);  // as a user finds it
  ASSERT_TRUE(preview->isChecked());
  // The sample's second stage group's first effect, as a project made on
  // another stage holds it.
  constexpr int kSecondGroupEffect = 16;
  korvel::timeline::CCusCtrlTimeline& row =
      *timeline->Model().GetTimelinePanel(korvel::timeline::panel::kEffect)->LineAt(0);
  row.AddItem(kSecondGroupEffect, 480, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360);
  korvel::app::ProgramEditorWindows().SnapshotAllPanels();  // as after a load
  korvel::timeline::TimelineSceneRuntime* runtime = korvel::app::ProgramSceneRuntime();
  ASSERT_NE(runtime, nullptr);
  ASSERT_TRUE(runtime->BuildPlayTracks());  // as the load builds them
  const auto& effects = runtime->Tables().List(korvel::timeline::kEffectList);
  ASSERT_EQ(effects.size(), 1u);
  ASSERT_EQ(effects[0].contentId, kSecondGroupEffect);

  PickStage(*page, 1);
  boxes.Answer(os::IDYES);
  QTest::mouseClick(page->ApplyButton(), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(korvel::app::ProgramEditData().GetStageNo(), app->GetContentCatalog().stages[1].number);
  ASSERT_EQ(row.GetItemCount(), 1);
  const int shown = row.TimelineItemAt(0)->m_ContentId;
  ASSERT_NE(shown, kSecondGroupEffect) << "the stage change re-points the item";
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].contentId, shown) << "the preview plays the effect the row showed before the change";
}

}  // namespace
