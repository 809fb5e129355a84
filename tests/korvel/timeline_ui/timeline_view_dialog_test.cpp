// The timeline window on a small project: the nine tabs with the character
// tabs starting disabled, the heights each tab fits the host to, only the
// current panel shown, the zoom combo re-scaling the panels, the sliders'
// messages scrolling the current panel and the rows, and the tab menu's
// commands disabling and enabling every row of the panel.
#include "korvel/timeline_ui/timeline_view_dialog.h"

#include "korvel/timeline_ui/item_box_dialog.h"
#include "korvel/timeline_ui/timeline_editor_windows.h"
#include "korvel/timeline_ui/timeline_row_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QSlider>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QTest>

#include "korvel/resources/korvel_bitmaps.h"
#include "korvel/resources/menus.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/timeline/commands/row_commands.h"
#include "korvel/timeline/panels/fade_layout.h"
#include "korvel/timeline/rows/history_recorder.h"
#include "korvel/timeline/rows/row_geometry.h"
#include "korvel/timeline/rows/row_overlays.h"
#include "platform/ui/message_event.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline_ui {
namespace {

namespace panel = timeline::panel;
using korvel::shell::Bus;

class TimelineViewDialogTest : public ::testing::Test {
 protected:
  TimelineViewDialogTest() {
    res::RegisterKorvelBitmaps();
    m_dialog = std::make_unique<CTimelineViewDialog>(m_edit, nullptr, korvel::shell::kEditorKeyPath);
    m_dialog->resize(1257, 280);
    m_dialog->show();
    QApplication::processEvents();
  }

  bool OnlyPanelShown(int index) const {
    for (int i = 0; i < timeline::kTimelinePanelCount; ++i) {
      if (m_dialog->PanelWindow(i)->isVisible() != (i == index)) return false;
    }
    return true;
  }
  static uint32_t Msg(Bus bus) { return static_cast<uint32_t>(bus); }
  // Two custom cameras on the camera panel's first row, both selected and
  // linked by the fade command run on a range between them.
  timeline::CCusCtrlTimeline& TwoCamerasLinkedByAFade() {
    m_dialog->SelectTab(panel::kCamera);
    timeline::CCusCtrlTimeline& row = *m_dialog->Model().Camera().GetLine(0);
    for (int start : {0, 300}) {
      timeline::DragItem* item = row.InsertNewItemAt(row.GetItemCount());
      item->m_Kind = timeline::kKindCamera;
      item->m_ContentId = timeline::kCustomCameraBase;
      item->m_Start = start;
      item->m_Speed = 1.0f;
      item->m_SourceLength = 240;
      row.SelectItemAt(row.GetItemCount() - 1);
    }
    row.SetRange(200, 360, true);
    m_dialog->RunItemMenuCommand(row, timeline::row_command::kFadeOn);
    return row;
  }

  testsupport::TempHome m_home;
  timeline::CEditData m_edit;
  std::unique_ptr<CTimelineViewDialog> m_dialog;
};

TEST_F(TimelineViewDialogTest, TheWindowOpensOnTheFirstOfNineTabsWithTheCharacterTabsDisabled) {
  EXPECT_EQ(m_dialog->TabStrip()->count(), 9);
  EXPECT_EQ(m_dialog->TabStrip()->tabRect(0).size(), QSize(99, 30));
  for (int tab = 0; tab < 9; ++tab) EXPECT_EQ(m_dialog->TabImage(tab), tab < 3 ? tab + 8 : tab) << tab;
  m_dialog->SetTabImage(1, true);
  EXPECT_EQ(m_dialog->TabImage(1), 1);
  EXPECT_EQ(m_dialog->GetCurrentTab(), 0);
  EXPECT_TRUE(OnlyPanelShown(0));
  EXPECT_TRUE(m_dialog->Controller().IsUpdateEnabled());
  EXPECT_EQ(m_dialog->minimumSize(), QSize(1257, 168));
}

TEST_F(TimelineViewDialogTest, EachTabFitsTheHostToItsRowsAndShowsOnlyItsPanel) {
  m_dialog->Model().Effect().AddLines(3);
  struct Case {
    int tab;
    int height;
  };
  for (const Case& c : {Case{panel::kEffect, 4 * 46 + 89}, Case{panel::kCamera, 135}, Case{1, 227},
                        Case{panel::kAll, 13 * 46 + 89 + 3 * 46}}) {
    m_dialog->SelectTab(c.tab);
    EXPECT_EQ(m_dialog->GetCurrentTab(), c.tab);
    EXPECT_EQ(m_dialog->FittedHeight(), c.height) << c.tab;
    EXPECT_TRUE(OnlyPanelShown(c.tab)) << c.tab;
    // The host ends with the last row's 43 pixels (h - 91) or 28 pixels above
    // the window's bottom.
    EXPECT_EQ(m_dialog->HostDialog()->geometry().bottom() + 1, std::min(109 + c.height - 91, 280 - 28)) << c.tab;
    EXPECT_EQ(m_dialog->Controller().VSlider().ContentHeight(), c.height - 89) << c.tab;
  }
  // A resize keeps the character tabs at three rows' height.
  m_dialog->SelectTab(2);
  m_dialog->resize(1300, 400);
  EXPECT_EQ(m_dialog->FittedHeight(), 227);
}

TEST_F(TimelineViewDialogTest, TheZoomComboRescalesThePanelsAndTheSliderScrollsTheCurrentPanel) {
  m_dialog->SelectTab(panel::kEffect);
  m_dialog->GetTimelineComonDialog()->ZoomCombo()->setCurrentIndex(3);  // "   10f"
  QApplication::processEvents();
  EXPECT_EQ(m_dialog->Controller().GetZoomValue(), 100);
  EXPECT_EQ(m_dialog->GetTimelineComonDialog()->ZoomSlider()->value(), 3);
  EXPECT_EQ(m_dialog->Model().Effect().GetScale(), 10);
  EXPECT_EQ(m_dialog->Model().Camera().GetScale(), 10);

  timeline::HScrollSliderModel& slider = m_dialog->Controller().HSlider();
  ASSERT_GT(slider.TrackMax(), 200);
  slider.SetTrackPos(200);
  ui::SendWindowMessage(m_dialog.get(), Msg(Bus::kHorizontalSlider), timeline::scroll_code::kThumbTrack, 0);
  const int expected = static_cast<int>(200 * slider.GetRangeFactor() / 10);
  EXPECT_EQ(m_dialog->Model().Effect().GetScrollPos(), expected);
  EXPECT_EQ(m_dialog->Model().Effect().GetLine(0)->GetScrollPos(), expected);

  // The vertical slider moves the panels up inside the host.
  m_dialog->Model().Effect().AddLines(9);
  m_dialog->SelectTab(panel::kEffect);
  timeline::VScrollSliderModel& vertical = m_dialog->Controller().VSlider();
  ASSERT_TRUE(vertical.IsShown());
  vertical.SetPos(40);
  ui::SendWindowMessage(m_dialog.get(), Msg(Bus::kVerticalSlider), timeline::scroll_code::kThumbTrack, 0);
  EXPECT_EQ(m_dialog->PanelWindow(panel::kEffect)->y(), -40);
}

TEST_F(TimelineViewDialogTest, TheTabMenuCommandsDisableAndEnableEveryRowOfTheCurrentPanel) {
  m_dialog->Model().Camera().AddLines(1);
  m_dialog->SelectTab(panel::kCamera);
  int builds = 0;
  CTimelineViewDialog::ProgramLinks links;
  links.buildPlayTracks = [&builds] { ++builds; };
  m_dialog->SetProgramLinks(links);
  EXPECT_TRUE(m_dialog->TabStrip()->OnCommand(res::kCmdDisableAllTimelines));
  EXPECT_TRUE(m_dialog->Model().Camera().GetLine(0)->IsDisabled());
  EXPECT_TRUE(m_dialog->Model().Camera().GetLine(1)->IsDisabled());
  EXPECT_FALSE(m_dialog->Model().Effect().GetLine(0)->IsDisabled());
  EXPECT_EQ(builds, 1);
  EXPECT_TRUE(m_dialog->TabStrip()->OnCommand(res::kCmdEnableAllTimelines));
  EXPECT_FALSE(m_dialog->Model().Camera().GetLine(1)->IsDisabled());
}

TEST_F(TimelineViewDialogTest, APositionChangeWritesTheCaptionAndPosesTheSceneThroughTheProgram) {
  std::vector<int> posed;
  CTimelineViewDialog::ProgramLinks links;
  links.poseScene = [&posed](int position) { posed.push_back(position); };
  m_dialog->SetProgramLinks(links);
  m_dialog->Controller().SetCurrentPosition(40000);
  EXPECT_EQ(posed, (std::vector<int>{36000}));
  EXPECT_EQ(m_dialog->windowTitle(), QString::fromUtf8("Tevora -コルヴェル-　　　　　　現在位置のフレーム数:[9000]"));
  // The playback thread's position message stores and does nothing else.
  ui::SendWindowMessage(m_dialog.get(), Msg(Bus::kSetCurrentPosition), 1200, 0);
  EXPECT_EQ(m_dialog->Controller().GetCurrentPosition(), 1200);
  EXPECT_EQ(posed.size(), 1u);
}

TEST_F(TimelineViewDialogTest, AClickOnTheRulerMovesThePositionAndTheTrackbarScrollsThePanel) {
  m_dialog->SelectTab(panel::kEffect);
  m_dialog->GetTimelineComonDialog()->ZoomCombo()->setCurrentIndex(0);  // scale 1: 40 pixels a frame
  QApplication::processEvents();
  ASSERT_EQ(m_dialog->Controller().ScrollPos(), 0);
  QTest::mouseClick(m_dialog->GetTimelineRuler(), Qt::LeftButton, {}, QPoint(162 + 400, 10));
  EXPECT_EQ(m_dialog->Controller().GetCurrentPosition(), 10 * 4);
  EXPECT_EQ(m_dialog->GetTimelineRuler()->GetPosition(), 40);

  QSlider* trackbar = m_dialog->GetScrollSlider()->Trackbar();
  ASSERT_GT(trackbar->maximum(), 0);
  trackbar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  QApplication::processEvents();
  EXPECT_GT(m_dialog->Model().Effect().GetScrollPos(), 0);
  EXPECT_EQ(m_dialog->GetTimelineRuler()->State().scroll, m_dialog->Model().Effect().GetScrollPos());
}

// Home and End on the focused horizontal trackbar press the preview's
// to-start and to-end buttons, in the timeline window and in the item box;
// the trackbar keeps the focus and other keys press nothing.
TEST_F(TimelineViewDialogTest, HomeAndEndOnTheHorizontalSliderPressThePreviewsToStartAndToEnd) {
  std::vector<int> pressed;
  CTimelineViewDialog::ProgramLinks links;
  links.clickPreviewButton = [&](int button) { pressed.push_back(button); };
  m_dialog->SetProgramLinks(links);
  CItemBoxDialog box(*m_dialog);
  box.show();
  QApplication::processEvents();
  for (QSlider* trackbar : {m_dialog->GetScrollSlider()->Trackbar(), box.HSliderWidget()->Trackbar()}) {
    pressed.clear();
    trackbar->window()->activateWindow();
    trackbar->setFocus();
    QTest::keyClick(trackbar, Qt::Key_End);
    QTest::keyClick(trackbar, Qt::Key_Home);
    QTest::keyClick(trackbar, Qt::Key_PageDown);
    EXPECT_EQ(pressed, (std::vector<int>{korvel::shell::kPreviewButtonEnd, korvel::shell::kPreviewButtonFront}));
  }
}

TEST_F(TimelineViewDialogTest, TheItemBoxOpensAtItsMinimumSizeAndSizesItsHostToItsRows) {
  CItemBoxDialog box(*m_dialog);
  box.resize(600, 100);
  box.show();
  QApplication::processEvents();
  EXPECT_EQ(box.size(), QSize(1257, 168));
  EXPECT_EQ(m_dialog->Model().GetTimelinePanel(panel::kItemBox), &box.Controller().Panel());
  EXPECT_EQ(box.HostDialog()->y(), 54);
  EXPECT_EQ(box.HostDialog()->height(), 1 + 43);  // one row, whole

  // Two more rows: the item-box panel sizes its window to rows x 46 + 89.
  m_dialog->Model().ItemBoxPanel().AddLines(2);
  EXPECT_LE(box.HostDialog()->height(), 136);
  EXPECT_EQ(box.HostDialog()->geometry().bottom() + 1, std::min(54 + 227 - 94, 168 - 28));
  EXPECT_EQ(box.Controller().VSlider().ContentHeight(), 138);
  EXPECT_EQ(box.HSliderWidget()->y(), box.HostDialog()->geometry().bottom() + 1);
  EXPECT_EQ(box.RulerWidget()->geometry(), QRect(10, 10, 1257 + 4 - 10, 22));

  // The window's own messages: an auto-scroll step back never goes below 0.
  box.Controller().SetSliderPos(5);
  ui::SendWindowMessage(&box, Msg(Bus::kScrollHorizontal), ui::MakeWParam(0, 16), 0);
  EXPECT_EQ(box.Controller().HSlider().GetUnscaledPos(), 0);
}

}  // namespace
}  // namespace korvel::timeline_ui

namespace korvel::timeline_ui {
namespace {

// The Edit menu's relays as the main frame reaches them: copy needs exactly
// one row with a selection, paste a clipboard of the selected row's kind,
// and the posted paste lands in the selected row as one step.
TEST_F(TimelineViewDialogTest, TheEditRelaysCopyAndPasteThroughTheSelectedRow) {
  TimelineEditorWindows windows;
  windows.SetTimelineWindow(m_dialog.get());
  m_dialog->SelectTab(panel::kEffect);
  timeline::CTimelineEffect& effects = m_dialog->Model().Effect();
  effects.AddLines(1);
  timeline::CCusCtrlTimeline& row = *effects.GetLine(0);
  row.AddItem(1, 0, 0, 0, 1.0f, nullptr, nullptr, 0, "", 40);
  effects.SetSelectedLine(0);
  EXPECT_TRUE(windows.IsCopyBlocked()) << "nothing selected";
  EXPECT_TRUE(windows.IsPasteBlocked()) << "nothing copied";

  row.SelectItemAt(0);
  EXPECT_FALSE(windows.IsCopyBlocked());
  effects.GetLine(1)->AddItem(1, 0, 0, 0, 1.0f, nullptr, nullptr, 0, "", 40);
  effects.GetLine(1)->SelectItemAt(0);
  EXPECT_TRUE(windows.IsCopyBlocked()) << "two rows hold a selection";
  effects.GetLine(1)->TimelineClearSelection();

  windows.CopySelection();
  EXPECT_FALSE(windows.IsPasteBlocked());
  row.TimelineClearSelection();
  m_dialog->Controller().SetCurrentPositionValue(200);
  ASSERT_EQ(m_dialog->Recorder().ProjectModified(), 0);
  windows.PostToSelectedRow(korvel::shell::kRowCmdPaste);
  QApplication::processEvents();
  EXPECT_EQ(row.GetItemCount(), 2);
  EXPECT_EQ(m_dialog->Recorder().ProjectModified(), 1) << "the paste was recorded";

  row.SelectItemAt(1);
  windows.DeleteSelection();
  EXPECT_EQ(row.GetItemCount(), 1);

  // Select all reaches the current panel, which selects its selected row.
  row.AddItem(1, 400, 0, 0, 1.0f, nullptr, nullptr, 0, "", 40);
  windows.SendToCurrentPanel(korvel::shell::kCmdSelectAll);
  EXPECT_EQ(row.TimelineSelectedCount(), 2);
  EXPECT_EQ(effects.GetLine(1)->TimelineSelectedCount(), 0);
}

// A replaced project starts its history again and has its runtime lists
// built and its dancers posed before the window returns: a seek straight
// after opening a project shows what the project holds, not the lists of the
// project before or the idle pose.
TEST_F(TimelineViewDialogTest, AReplacedProjectBuildsItsTracksAndPosesItsDancersAtOnce) {
  TimelineEditorWindows windows;
  windows.SetTimelineWindow(m_dialog.get());
  std::vector<std::string> calls;
  CTimelineViewDialog::ProgramLinks links;
  links.buildPlayTracks = [&calls] { calls.push_back("build"); };
  links.poseCharactersAtStart = [&calls] { calls.push_back("pose at start"); };
  m_dialog->SetProgramLinks(links);
  m_dialog->SelectTab(panel::kEffect);
  m_dialog->Model().Effect().GetLine(0)->AddItem(1, 0, 0, 0, 1.0f, nullptr, nullptr, 0, "", 40);
  m_dialog->Recorder().RecordTimelineHistory({panel::kEffect * 10}, {}, timeline::op_code::kItemChange, 1);
  ASSERT_EQ(m_dialog->Recorder().ProjectModified(), 1);
  calls.clear();

  windows.OnProjectReplaced(0);
  EXPECT_EQ(calls, (std::vector<std::string>{"build", "pose at start"}));
  EXPECT_EQ(m_dialog->Recorder().ProjectModified(), 0);
  EXPECT_EQ(m_dialog->EditData().History().GetRecordCount(), 0);
}

// A new project puts the toolbar back at "   30f": the combo and its slider
// show it, and the rows, the strips and the horizontal slider take its scale,
// whatever zoom the project before was shown at.
TEST_F(TimelineViewDialogTest, ANewProjectsToolbarResetShowsAndAppliesTheFirstZoom) {
  TimelineEditorWindows windows;
  windows.SetTimelineWindow(m_dialog.get());
  m_dialog->SelectTab(panel::kEffect);
  m_dialog->GetTimelineComonDialog()->ZoomCombo()->setCurrentIndex(6);  // "    1s", scale 60
  QApplication::processEvents();
  ASSERT_EQ(m_dialog->Model().Effect().GetLine(0)->GetScale(), 60);

  windows.ResetToolbarAndRows();
  QApplication::processEvents();
  EXPECT_EQ(m_dialog->Controller().GetZoomIndex(), 5);
  EXPECT_EQ(m_dialog->GetTimelineComonDialog()->ZoomCombo()->currentIndex(), 5);
  EXPECT_EQ(m_dialog->Model().Effect().GetLine(0)->GetScale(), 30);
  EXPECT_EQ(m_dialog->GetTimelineRuler()->State().scale, 30);
  EXPECT_EQ(m_dialog->Controller().HSlider().Scale(), 30);
}

// A row draws the current position as a red line at the position and its
// grid by the project's beat guides: both reach the rows through their panel.
TEST_F(TimelineViewDialogTest, ARowDrawsTheCurrentPositionAndTheProjectsBeatGuides) {
  m_dialog->SelectTab(panel::kEffect);
  QApplication::processEvents();
  timeline::CCusCtrlTimeline* row = m_dialog->Model().Effect().GetLine(0);
  TimelineRowWindow* window = m_dialog->Rows().Find(row);
  ASSERT_NE(window, nullptr);
  m_edit.SetBeatGuideMode(1);
  m_edit.SetBeatsPerBar(3);
  m_dialog->Controller().SetCurrentPosition(400);
  QApplication::processEvents();
  EXPECT_EQ(row->GetHost().CurrentPosition(), 400);
  EXPECT_EQ(row->GetHost().BeatGuideMode(), 1);
  EXPECT_EQ(row->GetHost().BeatsPerBar(), 3);

  const QImage& image = window->RowImage();
  std::vector<int> red;
  for (int x = 0; x < image.width(); ++x) {
    const QRgb p = image.pixel(x, 5);
    if (qRed(p) > 200 && qGreen(p) < 50 && qBlue(p) < 50) red.push_back(x);
  }
  const timeline::RowView view = timeline::RowViewOf(*row, window->RowImage().width() - timeline::kRowBitmapExtraWidth);
  ASSERT_GT(timeline::PositionLineX(view, 400), 0);
  EXPECT_EQ(red, std::vector<int>{timeline::PositionLineX(view, 400)});
  m_edit.SetBeatGuideMode(0);
}

// The camera rows' fade command writes the fade between the two selected
// items of the camera panel as one step and lays the panel's fades out.
TEST_F(TimelineViewDialogTest, TheFadeCommandLinksTheTwoSelectedCameras) {
  timeline::CTimelineCamera& cameras = m_dialog->Model().Camera();
  timeline::CCusCtrlTimeline& row = TwoCamerasLinkedByAFade();
  const timeline::FadeLink& link = row.TimelineItemAt(1)->m_FadeLinks[timeline::kFadeInLink];
  EXPECT_EQ(link.fadeType, 1);
  EXPECT_EQ(link.pTarget, row.TimelineItemAt(0));
  EXPECT_EQ(cameras.GetFadeRegions().size(), 1u);
  EXPECT_EQ(m_dialog->Recorder().ProjectModified(), 1) << "the fade was recorded";
}

// In the 全て and お気に入り tabs a row of another panel answers to the tab:
// a press on its header selects it there and it stays listed, the edit
// commands reach it as the tab's selected row, and a sweep started on it
// reaches the rows of other panels listed below it.
TEST_F(TimelineViewDialogTest, ARowPressedInAnOverviewTabIsTheTabsSelectedRowAndStaysListed) {
  TimelineEditorWindows windows;
  windows.SetTimelineWindow(m_dialog.get());
  timeline::CTimelineEffect& effects = m_dialog->Model().Effect();
  timeline::CCusCtrlTimeline& effect = *effects.GetLine(0);
  effect.AddItem(1, 0, 0, 0, 1.0f, nullptr, nullptr, 0, "", 40);
  effect.SetFavorite(true);
  timeline::CCusCtrlTimeline& camera = *m_dialog->Model().Camera().GetLine(0);
  camera.SetFavorite(true);
  for (const int tab : {panel::kAll, panel::kFavorites}) {
    m_dialog->SelectTab(tab);
    timeline::TimelinePanel& overview = *m_dialog->Model().GetTimelinePanel(tab);
    int listed = -1;
    for (int i = 0; i < overview.GetLineCount(); ++i)
      if (overview.GetLine(i) == &effect) listed = i;
    ASSERT_GE(listed, 0) << tab;
    TimelineRowWindow* window = m_dialog->Rows().Find(&effect);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible()) << tab;
    const QPoint header(40, 20);
    QTest::mousePress(window, Qt::LeftButton, {}, header);
    QTest::mouseRelease(window, Qt::LeftButton, {}, header);
    EXPECT_TRUE(window->isVisible()) << "the row stays in tab " << tab;
    EXPECT_TRUE(m_dialog->PanelWindow(tab)->isAncestorOf(window)) << tab;
    EXPECT_EQ(overview.GetSelectedLine(), listed) << tab;

    // The edit menu's commands go to the tab's selected row: the pressed one.
    EXPECT_EQ(m_dialog->GetSelectedLineOfCurrentPanel(), &effect) << tab;
    effect.SelectItemAt(0);
    EXPECT_FALSE(windows.IsCopyBlocked()) << tab;
    effect.TimelineClearSelection();
  }

  // A sweep from the effect row down over the camera row selects a range on both.
  m_dialog->SelectTab(panel::kAll);
  TimelineRowWindow* top = m_dialog->Rows().Find(&effect);
  TimelineRowWindow* below = m_dialog->Rows().Find(&camera);
  ASSERT_NE(top, nullptr);
  ASSERT_NE(below, nullptr);
  const QPoint from(timeline::kRowHeaderWidth + 200, 20);
  const QPoint to = top->mapFromGlobal(below->mapToGlobal(QPoint(timeline::kRowHeaderWidth + 320, 20)));
  QTest::mousePress(top, Qt::LeftButton, {}, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), top->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(top, &move);
  QTest::mouseRelease(top, Qt::LeftButton, {}, to);
  EXPECT_TRUE(camera.IsRangeActive()) << "the sweep reached the camera row";
  EXPECT_TRUE(below->isVisible());
}

// In 全て, right click › フェード › しない on a fade of a camera row listed
// below the tab's first row takes that fade away.
TEST_F(TimelineViewDialogTest, FadeOffFromTheAllTabTakesAwayTheFadeUnderThePointer) {
  timeline::CCusCtrlTimeline& row = TwoCamerasLinkedByAFade();
  const timeline::FadeLink& link = row.TimelineItemAt(1)->m_FadeLinks[timeline::kFadeInLink];
  ASSERT_EQ(link.fadeType, 1);
  row.TimelineClearSelection();

  m_dialog->SelectTab(panel::kAll);
  ASSERT_NE(m_dialog->Model().AllPanel().GetLine(0), &row) << "the camera row is not the tab's first";
  TimelineRowWindow* window = m_dialog->Rows().Find(&row);
  ASSERT_NE(window, nullptr);
  ASSERT_FALSE(row.GetLinkPoints().empty());
  const timeline::LinkPoint band = row.GetLinkPoints().front();
  int x = timeline::kRowHeaderWidth + 1;
  while (x < window->width() && row.TimeAtX(x) < (band.start + band.end) / 2) ++x;
  ASSERT_LT(x, window->width());
  // The menu is chosen from as the user does: the フェード entry opened, then
  // しない taken with the keyboard.
  int offered = 0;
  QTimer chooser;
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* a : menu->actions()) {
      if (a->data().toInt() == timeline::row_command::kFadeOff && a->isEnabled()) {
        ++offered;
        menu->setActiveAction(a);
        QTest::keyClick(menu, Qt::Key_Return);
        return;
      }
    }
    for (QAction* a : menu->actions()) {
      if (!a->menu()) continue;
      for (QAction* inner : a->menu()->actions()) {
        if (inner->data().toInt() != timeline::row_command::kFadeOff) continue;
        menu->setActiveAction(a);
        QTest::keyClick(menu, Qt::Key_Right);
        return;
      }
    }
  });
  chooser.start(20);
  QTest::mouseClick(window, Qt::RightButton, {}, QPoint(x, 20));
  chooser.stop();
  EXPECT_EQ(offered, 1) << "しない was offered";
  EXPECT_EQ(link.fadeType, 0) << "the fade is gone";
}

}  // namespace
}  // namespace korvel::timeline_ui
