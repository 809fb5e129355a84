// The main frame's widgets: menus with their removed entries, accelerators,
// the editor windows of the view, the close question, the insert question box
// and the render settings dialog.
#include <gtest/gtest.h>

// Before Qt's headers, whose "slots" keyword would rename a member of it.
#include "korvel/timeline/files/project_file.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/graphics/render_settings.h"
#include "engine/util/registry.h"
#include "korvel/scene/render_state.h"
#include "korvel/preview/character_scene.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/app/editor_window_frame.h"
#include "korvel/controls/owner_drawn_tab.h"
#include "korvel/controls/static_graph.h"
#include "korvel/app/program_objects.h"
#include "korvel/app/korvel_view.h"
#include "korvel/tabs_ui/dance/dance_tab.h"
#include "korvel/tabs_ui/event/event_tab.h"
#include "korvel/tabs_ui/project/project_sound_block.h"
#include "korvel/tabs_ui/project/project_time_block.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/tabs_ui/project/property_tab.h"
#include "korvel/app/qt_shell_windows.h"
#include "korvel/app/question_box_dialog.h"
#include "korvel/app/render_settings_dialog.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/timeline/files/backup_writer.h"
#include "korvel/timeline/files/timeline_block.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/controller/timeline_scene_runtime.h"
#include "korvel/media/voice_segments.h"
#include "korvel/scene/scene_host.h"
#include "korvel/scene/scene_state.h"
#include "korvel/timeline_ui/timeline_view_dialog.h"
#include "korvel/timeline_ui/timeline_settings_dialog.h"
#include "korvel/timeline_ui/timeline_toolbar.h"
#include <QCheckBox>
#include <QSlider>
#include "korvel/timeline_ui/timeline_row_window.h"
#include "korvel/timeline_ui/preview_window.h"
#include "korvel/timeline_ui/undo_manage_dialog.h"
#include "korvel/app/program_objects.h"
#include <QApplication>
#include <QTimer>
#include <QTreeWidget>
#include "korvel/shell/project_file_names.h"
#include "korvel/shell/shell_limits.h"
#include "platform/os/message_box.h"
#include "platform/ui/message_event.h"
#include "platform/ui/qt_message_box.h"
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QWindow>
#include "platform/os/paths.h"
#include "tests/korvel/tabs/shared/tab_page_fixtures.h"
#include "tests/korvel/app/window_tour_fixture.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace {

using korvel::app::KorvelMainWindow;
using korvel::shell::EditorWindow;
namespace ids = korvel::shell;

class MainFrameWindow : public ::testing::Test {
 protected:
  MainFrameWindow() : app(korvel::app::testing::StartKorvelWithoutContent(windows)) {}
  ~MainFrameWindow() override {
    windows.DestroyMainWindow();
    app->ExitInstance();
  }
  KorvelMainWindow& Main() { return *windows.MainWindow(); }
  // The main window shown and active, with its side panel in the floating
  // property window.
  struct FloatingPanel {
    korvel::tabs_ui::CPropertyDialog* panel = nullptr;
    korvel::app::EditorWindowFrame* frame = nullptr;
  };
  FloatingPanel ShowFloatingPanel() {
    Main().show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Main()));
    FloatingPanel f{Main().findChild<korvel::tabs_ui::CPropertyDialog*>(),
                    Main().View()->EditorFrame(EditorWindow::kProperty)};
    EXPECT_NE(f.panel, nullptr);
    EXPECT_FALSE(f.frame->IsDocked());
    return f;
  }

  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
  korvel::app::QtShellWindows windows;
  std::unique_ptr<CTevoraKorvelApp> app;
};

TEST_F(MainFrameWindow, OpeningTheMenusRemovesTheEntriesThatAreNeverOffered) {
  QMenu* file = Main().Popup(0);
  QMenu* options = Main().Popup(2);
  ASSERT_TRUE(file && options);
  ASSERT_NE(Main().MenuAction(ids::kCmdItemBoxOpen), nullptr);
  emit file->aboutToShow();
  emit options->aboutToShow();
  for (int command : {ids::kCmdItemBoxOpen, ids::kCmdItemBoxSave, ids::kCmdItemBoxSaveAs, ids::kCmdItemBoxWindow,
                      ids::kCmdHistoryWindow, ids::kCmdRandomCreation, ids::kCmdPlaySpeed})
    EXPECT_EQ(Main().MenuAction(command), nullptr) << command;
  // The recent and backup submenus sit at positions 5 and 6 with one inert "なし".
  const QList<QAction*> items = file->actions();
  ASSERT_GE(items.size(), 7);
  for (int position : {5, 6}) {
    QMenu* sub = items[position]->menu();
    ASSERT_NE(sub, nullptr) << position;
    ASSERT_EQ(sub->actions().size(), 1);
    EXPECT_EQ(sub->actions()[0]->text(), QString::fromUtf8("なし"));
  }
  EXPECT_EQ(Main().MenuAction(ids::kCmdSaveProject)->text(),
            QString::fromUtf8("プロジェクトの上書き保存(&S)\tCtrl+S"));
}

TEST_F(MainFrameWindow, EveryAcceleratorKeyIsBoundOnTheWindow) {
  QStringList keys;
  for (QAction* action : Main().actions())
    if (!action->shortcut().isEmpty()) keys << action->shortcut().toString();
  for (const char* key : {"F1", "Ctrl+N", "Ctrl+Shift+S", "Ctrl+Shift+Z", "Del", "Ctrl+Shift+I", "Ctrl+Shift+F",
                          "F5", "F6", "Home", "End", "Right", "Left"})
    EXPECT_TRUE(keys.contains(QString::fromLatin1(key))) << key;
  EXPECT_TRUE(keys.contains(QStringLiteral("Ctrl+Y"))) << "the desktop's second redo key";
  EXPECT_EQ(keys.size(), 26);
}

TEST_F(MainFrameWindow, EveryToolbarButtonHasAPictureWhateverTheIconTheme) {
  for (int command : {ids::kCmdNewProject, ids::kCmdSaveProject, ids::kCmdCut, ids::kCmdCopy, ids::kCmdPaste,
                      ids::kCmdUndo, ids::kCmdRedo}) {
    QAction* action = Main().ToolbarAction(command);
    ASSERT_NE(action, nullptr) << command;
    EXPECT_FALSE(action->icon().pixmap(16, 15).isNull()) << command;
  }
}

// Resizes the view so that its viewport, without scroll bars, is `room`.
void GiveViewRoom(korvel::app::CTevoraKorvelView* view, QSize room) {
  view->resize(room + QSize(2 * view->frameWidth(), 2 * view->frameWidth()));
}

TEST_F(MainFrameWindow, TheViewPlacesTheEditorWindowsAndKeepsThePreviewAt720By406) {
  korvel::app::CTevoraKorvelView* view = Main().View();
  ASSERT_NE(view->EditorFrame(EditorWindow::kPreview), nullptr);
  // A view that holds the default layout exactly.
  GiveViewRoom(view, QSize(1257, 875));
  EXPECT_EQ(view->EditorFrame(EditorWindow::kPreview)->geometry(), QRect(0, 0, 753, 575));
  EXPECT_EQ(view->EditorFrame(EditorWindow::kProperty)->geometry(), QRect(753, 0, 504, 575));
  EXPECT_EQ(view->EditorFrame(EditorWindow::kTimeline)->geometry(), QRect(0, 575, 1257, 300));
  EXPECT_EQ(view->PreviewView()->size(), QSize(720, 406));
  EXPECT_EQ(view->Surface()->size(), QSize(1257, 875)) << "no scroll bars where the windows fit";

  // Docking takes the captions away and puts the windows at their docked places.
  Main().Frame().OnCommand(ids::kCmdDockWindows);
  EXPECT_TRUE(Main().MenuAction(ids::kCmdDockWindows)->isChecked());
  EXPECT_TRUE(view->EditorFrame(EditorWindow::kProperty)->IsDocked());
  EXPECT_EQ(view->EditorFrame(EditorWindow::kProperty)->pos(), QPoint(755, 0));
  EXPECT_FALSE(Main().MenuAction(ids::kCmdDefaultLayout)->isEnabled());
  Main().Frame().OnCommand(ids::kCmdDockWindows);
  EXPECT_EQ(view->EditorFrame(EditorWindow::kProperty)->pos(), QPoint(753, 0));
}

// Every row of the character panel shows whole in the timeline's default
// placement; a view with more room below and right gives it to the timeline,
// and the timeline goes back to its placement when the room goes. The stored
// placement is the timeline's own, not what the view stretched it to.
TEST_F(MainFrameWindow, TheTimelineShowsEveryRowAndTakesTheRoomALargerViewGives) {
  Main().show();
  korvel::app::CTevoraKorvelView* view = Main().View();
  korvel::app::EditorWindowFrame* frame = view->EditorFrame(EditorWindow::kTimeline);
  auto* timeline = Main().findChild<korvel::timeline_ui::CTimelineViewDialog*>();
  ASSERT_TRUE(frame && timeline);
  const auto rowsInsideHost = [&] {
    int rows = 0;
    for (auto* row : timeline->findChildren<korvel::timeline_ui::TimelineRowWindow*>()) {
      if (!row->isVisibleTo(timeline)) continue;
      // Rows reach past the host on the right, where their drawing ends anyway.
      const int top = row->mapTo(timeline->HostDialog(), QPoint(0, 0)).y();
      EXPECT_TRUE(top >= 0 && top + row->height() <= timeline->HostDialog()->height())
          << top << " in " << timeline->HostDialog()->height();
      ++rows;
    }
    return rows;
  };
  GiveViewRoom(view, QSize(1257, 875));
  EXPECT_EQ(frame->geometry(), QRect(0, 575, 1257, 300));
  EXPECT_EQ(rowsInsideHost(), 3);

  // A maximised editor on a large screen.
  view->resize(1700, 1300);
  const QSize room = view->viewport()->size();
  ASSERT_GT(room.height(), 575 + 300);
  EXPECT_EQ(frame->geometry(), QRect(0, 575, room.width(), room.height() - 575));
  EXPECT_EQ(view->Surface()->size(), room);
  EXPECT_EQ(rowsInsideHost(), 3);
  // Ten effect rows get the screen's rows too.
  timeline->Model().Effect().AddLines(9);
  timeline->SelectTab(korvel::timeline::panel::kEffect);
  EXPECT_EQ(rowsInsideHost(), 10);
  Main().Frame().SaveWindowPlacement(korvel::shell::kEditorKeyPath);
  uint32_t stored = 0;
  ReadRegDword(korvel::shell::kEditorKeyPath, "SubWnd2H", &stored);
  EXPECT_EQ(stored, 300u);

  GiveViewRoom(view, QSize(1257, 875));
  EXPECT_EQ(frame->geometry(), QRect(0, 575, 1257, 300));
}

// A maximised editor on a 1366 x 768 and on a 1280 x 720 screen (the main
// window the size the window manager gives it): every control of the main
// window lies inside it, and no editor window covers another. The preview's
// picture, seek bar and buttons, the property window's tabs (its pages scroll
// under them) and the timeline's nine tabs, toolbar and three rows all show
// at once. The placement stored stays the default layout until the user
// moves a window, and then it is where the windows are; the default-layout
// command lays them out for the screen again.
TEST_F(MainFrameWindow, ALaptopScreenShowsThePreviewsControlsThePanelAndThreeTimelineRowsAtOnce) {
  Main().show();
  korvel::app::CTevoraKorvelView* view = Main().View();
  auto* timeline = Main().findChild<korvel::timeline_ui::CTimelineViewDialog*>();
  auto* preview = Main().findChild<korvel::timeline_ui::CPreviewDialog*>();
  ASSERT_TRUE(timeline && preview);
  const auto stored = [](const char* name) {
    uint32_t v = 0;
    ReadRegDword(korvel::shell::kEditorKeyPath, name, &v);
    return static_cast<int>(v);
  };
  for (const QSize window : {QSize(1358, 712), QSize(1272, 664)}) {
    SCOPED_TRACE(testing::Message() << window.width() << " x " << window.height());
    Main().resize(window);
    QApplication::processEvents();
    ASSERT_EQ(Main().size(), window);
    EXPECT_TRUE(view->LaysOutForView());
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    const QRect screen = Main().rect();
    const auto inMain = [this](const QWidget* w) { return QRect(w->mapTo(&Main(), QPoint(0, 0)), w->size()); };
    // Every control shown, but what the property window's scrolling area
    // and the timeline's panel host hold: those show through the area and
    // the host (the rows reach past the host's right, where their drawing
    // ends), which are themselves inside. A control is a widget with no
    // widget of its own shown on it.
    QWidget* scroller = view->EditorFrame(EditorWindow::kProperty)->findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    int controls = 0;
    for (QWidget* w : Main().findChildren<QWidget*>()) {
      if (w->isWindow() || !w->isVisibleTo(&Main()) || scroller->isAncestorOf(w) ||
          timeline->HostDialog()->isAncestorOf(w))
        continue;
      bool holdsOne = false;
      for (QWidget* child : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        holdsOne = holdsOne || (!child->isWindow() && child->isVisibleTo(&Main()));
      if (holdsOne) continue;
      ++controls;
      EXPECT_TRUE(screen.contains(inMain(w))) << w->metaObject()->className() << " " << w->objectName().toStdString()
                                              << " at " << inMain(w).x() << "," << inMain(w).y() << " "
                                              << inMain(w).width() << " x " << inMain(w).height();
    }
    EXPECT_GT(controls, 20);
    EXPECT_TRUE(screen.contains(inMain(scroller)));
    EXPECT_TRUE(screen.contains(inMain(timeline->HostDialog())));
    const QRect frames[] = {inMain(view->EditorFrame(EditorWindow::kPreview)),
                            inMain(view->EditorFrame(EditorWindow::kProperty)),
                            inMain(view->EditorFrame(EditorWindow::kTimeline))};
    for (int i = 0; i < 3; ++i)
      for (int j = i + 1; j < 3; ++j) EXPECT_FALSE(frames[i].intersects(frames[j])) << i << " over " << j;
    // The preview whole in its window: its least size holds its buttons and
    // seek bar (as its layout is checked to), the picture whole.
    EXPECT_TRUE(preview->width() >= preview->minimumWidth() && preview->height() >= preview->minimumHeight());
    EXPECT_TRUE(frames[0].contains(inMain(preview)));
    EXPECT_TRUE(screen.contains(inMain(preview->SeekBar())));
    EXPECT_TRUE(screen.contains(inMain(view->PreviewView())));
    // The timeline's tabs, toolbar and three rows in sight.
    CCusCtrlTab* tabs = timeline->TabStrip();
    for (int i = 0; i < tabs->count(); ++i) {
      const QRect tab(tabs->mapTo(&Main(), tabs->tabRect(i).topLeft()), tabs->tabRect(i).size());
      EXPECT_TRUE(frames[2].contains(tab)) << "tab " << i;
    }
    auto* toolbar = timeline->findChild<korvel::timeline_ui::CTimelineComonDialog*>();
    ASSERT_NE(toolbar, nullptr);
    for (QWidget* control : toolbar->findChildren<QWidget*>()) {
      if (control->isVisibleTo(&Main())) {
        EXPECT_TRUE(frames[2].contains(inMain(control)));
      }
    }
    int rows = 0;
    for (auto* row : timeline->findChildren<korvel::timeline_ui::TimelineRowWindow*>()) {
      if (!row->isVisibleTo(timeline)) continue;
      const QRect host = inMain(timeline->HostDialog());
      if (host.contains(QRect(row->mapTo(&Main(), QPoint(0, 0)), QSize(1, row->height())))) ++rows;
    }
    EXPECT_EQ(rows, 3) << "the dance, face and lip rows";
  }

  // What is stored is the default layout.
  Main().Frame().SaveWindowPlacement(korvel::shell::kEditorKeyPath);
  EXPECT_EQ(stored("SubWnd1X"), 753);
  EXPECT_EQ(stored("SubWnd2Y"), 575);
  EXPECT_EQ(stored("SubWnd2H"), 300);

  // The user drags the property window by its caption: the windows stay
  // where they are shown, now whatever the view's size, and that is stored.
  korvel::app::EditorWindowFrame* panel = view->EditorFrame(EditorWindow::kProperty);
  const QRect property = panel->geometry();
  const QRect timelineFrame = view->EditorFrame(EditorWindow::kTimeline)->geometry();
  QLabel* caption = panel->Caption();
  QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(100, 10));
  QTest::mouseMove(caption, QPoint(90, 10));
  QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(90, 10));
  EXPECT_FALSE(view->LaysOutForView());
  const QRect moved = panel->geometry();
  EXPECT_EQ(moved.topLeft(), property.topLeft() - QPoint(10, 0));
  Main().resize(1700, 1200);
  QApplication::processEvents();
  EXPECT_EQ(panel->geometry(), moved);
  EXPECT_EQ(view->EditorFrame(EditorWindow::kTimeline)->geometry().topLeft(), timelineFrame.topLeft());
  Main().Frame().SaveWindowPlacement(korvel::shell::kEditorKeyPath);
  EXPECT_EQ(stored("SubWnd1X"), moved.x());
  EXPECT_EQ(stored("SubWnd2Y"), timelineFrame.y());

  // ウィンドウをデフォルトの位置に戻す on the laptop screen lays the windows out for it again.
  Main().resize(1272, 664);
  QApplication::processEvents();
  Main().Frame().OnCommand(ids::kCmdDefaultLayout);
  EXPECT_TRUE(view->LaysOutForView());
  EXPECT_EQ(panel->geometry(), property);
  EXPECT_EQ(view->EditorFrame(EditorWindow::kTimeline)->geometry(), timelineFrame);
}

// A row shows the panel's colour where its header picture is transparent and
// right of its drawing window, never what the screen held there before.
TEST_F(MainFrameWindow, ARowPaintsThePanelsColourAroundItsHeaderAndDrawingWindow) {
  Main().show();
  auto* timeline = Main().findChild<korvel::timeline_ui::CTimelineViewDialog*>();
  ASSERT_NE(timeline, nullptr);
  korvel::timeline_ui::TimelineRowWindow* row = nullptr;
  for (auto* candidate : timeline->findChildren<korvel::timeline_ui::TimelineRowWindow*>())
    if (candidate->isVisibleTo(timeline)) row = candidate;
  ASSERT_NE(row, nullptr);
  const QImage image = row->grab().toImage();
  const QColor panel = row->parentWidget()->palette().color(QPalette::Window);
  // The header's rounded corner (its picture is keyed out there) and the margin.
  for (const QPoint p : {QPoint(0, 0), QPoint(0, image.height() - 1), QPoint(image.width() - 3, image.height() / 2)})
    EXPECT_EQ(image.pixelColor(p).rgb(), panel.rgb()) << p.x() << "," << p.y();
}

TEST_F(MainFrameWindow, TheArrowKeysStepTheTimelinePositionWhileARowHasTheFocus) {
  Main().show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
  auto* timeline = Main().findChild<korvel::timeline_ui::CTimelineViewDialog*>();
  ASSERT_NE(timeline, nullptr);
  EXPECT_EQ(timeline->parentWidget(), Main().View()->EditorFrame(EditorWindow::kTimeline)->Body());
  korvel::timeline_ui::TimelineRowWindow* row = nullptr;
  for (auto* candidate : timeline->findChildren<korvel::timeline_ui::TimelineRowWindow*>())
    if (candidate->isVisible()) row = candidate;
  ASSERT_NE(row, nullptr);
  row->setFocus();
  // At the first zoom value of 30 frames and 30 frames per second a step is
  // 30 frames of 4 ticks.
  QTest::keyClick(row, Qt::Key_Right);
  EXPECT_EQ(timeline->Controller().GetCurrentPosition(), 120);
  QTest::keyClick(row, Qt::Key_Right);
  QTest::keyClick(row, Qt::Key_Left);
  EXPECT_EQ(timeline->Controller().GetCurrentPosition(), 120);
  EXPECT_TRUE(Main().windowTitle().endsWith(QString::fromUtf8("現在位置のフレーム数:[30]")));
}

TEST_F(MainFrameWindow, TheArrowKeysStepThePositionWithTheFocusInTheTimelineToolbar) {
  Main().show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
  auto* timeline = Main().findChild<korvel::timeline_ui::CTimelineViewDialog*>();
  ASSERT_NE(timeline, nullptr);
  korvel::timeline_ui::CTimelineComonDialog* toolbar = timeline->GetTimelineComonDialog();
  for (QWidget* control : {static_cast<QWidget*>(toolbar->SnapCheck()), static_cast<QWidget*>(toolbar->ZoomSlider())}) {
    timeline->Controller().SetCurrentPosition(0);
    control->setFocus();
    ASSERT_TRUE(control->hasFocus());
    QTest::keyClick(control, Qt::Key_Right);
    EXPECT_EQ(timeline->Controller().GetCurrentPosition(), 120) << control->metaObject()->className();
  }
  EXPECT_EQ(toolbar->ZoomSlider()->value(), 5) << "the zoom stays where it was";
}

TEST_F(MainFrameWindow, DraggingTheFloatingTimelineWindowsBodyMovesItsWindow) {
  Main().show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
  auto* timeline = Main().findChild<korvel::timeline_ui::CTimelineViewDialog*>();
  ASSERT_NE(timeline, nullptr);
  korvel::app::EditorWindowFrame* frame = Main().View()->EditorFrame(EditorWindow::kTimeline);
  ASSERT_FALSE(frame->IsDocked());
  const QPoint before = frame->pos();
  QTest::mousePress(timeline, Qt::LeftButton, {}, QPoint(3, 3));
  QTest::mouseMove(timeline, QPoint(23, 13));
  QTest::mouseRelease(timeline, Qt::LeftButton, {}, QPoint(23, 13));
  EXPECT_EQ(frame->pos(), before + QPoint(20, 10));
}

// The floating property window moves by its caption and by its own
// background, never by a press on one of its pages, and a move keeps the
// caption in the view: dragged far up and left it stops at the view's top
// with a part of it still inside.
TEST_F(MainFrameWindow, AFloatingWindowMovesByItsOwnBackgroundNotItsPagesAndKeepsItsCaptionInTheView) {
  const auto [panel, frame] = ShowFloatingPanel();
  ASSERT_TRUE(panel && frame && !frame->IsDocked());
  const auto drag = [](QWidget* w, QPoint at, QPoint by) {
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::mouseMove(w, at + by);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at + by);
  };

  // Every page of the panel, each shown in turn.
  const QPoint before = frame->pos();
  for (int index = 0; index < 10; ++index) {
    panel->SelectTab(index);
    QWidget* page = nullptr;
    for (QWidget* candidate : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (!candidate->isWindow() && candidate->isVisible() && candidate->width() > 200 && candidate->height() > 200)
        page = candidate;
    ASSERT_NE(page, nullptr) << index;
    QPoint background;  // a point of the page with nothing on it, in sight in the window
    for (int y = page->height() - 2; y > 0 && background.isNull(); y -= 4)
      for (int x = page->width() - 2; x > 0; x -= 4)
        if (frame->childAt(frame->mapFromGlobal(page->mapToGlobal(QPoint(x, y)))) == page) {
          background = {x, y};
          break;
        }
    ASSERT_FALSE(background.isNull()) << index;
    drag(page, background, QPoint(20, -30));
    EXPECT_EQ(frame->pos(), before) << "a press on page " << index << " (" << page->metaObject()->className()
                                    << ") moves no window";
  }
  panel->SelectTab(0);

  QPoint own;  // a point of the panel's own background
  for (int y = 1; y < panel->height() && own.isNull(); y += 2)
    for (int x = 1; x < panel->width(); x += 2)
      if (frame->childAt(frame->mapFromGlobal(panel->mapToGlobal(QPoint(x, y)))) == panel) {
        own = {x, y};
        break;
      }
  ASSERT_FALSE(own.isNull());
  drag(panel, own, QPoint(20, 10));
  EXPECT_EQ(frame->pos(), before + QPoint(20, 10)) << "the panel's own background drags it";

  drag(frame->Caption(), QPoint(10, 5), QPoint(-5000, -5000));
  EXPECT_EQ(frame->pos().y(), 0) << "the caption stays below the view's top";
  EXPECT_GT(frame->pos().x() + frame->width(), 0) << "and partly inside the view";
  drag(frame->Caption(), QPoint(frame->width() - 10, 5), QPoint(5000, 5000));
  EXPECT_LE(frame->pos().y() + frame->Caption()->height(), frame->parentWidget()->height());
  EXPECT_LT(frame->pos().x(), frame->parentWidget()->width());
}

// The floating property window's size grip stops at the panel's width and
// the band of its tabs below its caption, where every tab is still in the
// window and the pages scroll under them; a stored placement smaller than
// that opens at that size.
TEST_F(MainFrameWindow, ThePropertyWindowIsNeverSizedBelowWhatItsTabsNeed) {
  const auto [panel, frame] = ShowFloatingPanel();
  ASSERT_TRUE(panel && frame && !frame->IsDocked());
  const QSize smallest(504, 60 + 20);
  const QPoint grip(frame->width() - 3, frame->height() - 3);
  QTest::mousePress(frame, Qt::LeftButton, {}, grip);
  QTest::mouseMove(frame, grip - QPoint(2000, 2000));
  QTest::mouseRelease(frame, Qt::LeftButton, {}, grip - QPoint(2000, 2000));
  EXPECT_EQ(frame->size(), smallest);
  EXPECT_EQ(frame->Placement().size(), smallest);
  QTabBar* tabs = panel->TabControl();
  ASSERT_EQ(tabs->count(), 9);
  const QRect window = frame->rect();
  for (int i = 0; i < tabs->count(); ++i) {
    const QRect tab(tabs->mapTo(frame, tabs->tabRect(i).topLeft()), tabs->tabRect(i).size());
    EXPECT_TRUE(window.contains(tab)) << "tab " << i << " at " << tab.x() << "," << tab.y();
  }

  frame->Place(QRect(100, 50, 80, 80));
  EXPECT_EQ(frame->geometry(), QRect(QPoint(100, 50), smallest));
  EXPECT_EQ(frame->Placement().size(), smallest);
}

// The movie output command first ends the live preview of a pressed
// thumbnail, so that the page's item is not drawn while the movie renders.
TEST_F(MainFrameWindow, TheMovieCommandEndsTheTabPreviewsFirst) {
  app->GetContentCatalog().danceItems.push_back(korvel::tabs::fixtures::SyntheticDance(4, 1));
  korvel::tabs_ui::CPropertyDialog* panel = ShowFloatingPanel().panel;
  ASSERT_NE(panel, nullptr);
  panel->SelectTab(korvel::tabs::kPageDance);
  korvel::tabs_ui::CDanceTab& dances = *panel->GetDanceTab();
  dances.ShowDances(1);
  ASSERT_NE(dances.Cell(0), nullptr);
  const QPoint cell = dances.Cell(0)->geometry().center();
  QTest::mousePress(&dances, Qt::LeftButton, {}, cell);
  QTest::mouseRelease(&dances, Qt::LeftButton, {}, cell);
  ASSERT_EQ(dances.GetSelectedCell(), 0);
  Main().Frame().OnCommand(ids::kCmdMovieOutput);
  EXPECT_EQ(dances.GetSelectedCell(), -1);
}

TEST_F(MainFrameWindow, TheViewKeepsAHiddenHistoryListThatTheFrameReaches) {
  auto* history = Main().findChild<korvel::timeline_ui::CUndoManageDialog*>();
  ASSERT_NE(history, nullptr);
  EXPECT_FALSE(history->isVisibleTo(&Main()));
  korvel::shell::EditorWindowsAccess& access = korvel::app::ProgramEditorWindows();
  ASSERT_TRUE(access.HistoryWindowExists());
  access.SetPendingOperationName("切り取り");
  access.AddHistoryEntry("アイテム削除", "");
  ASSERT_EQ(history->List()->topLevelItemCount(), 1) << "the row of the current record is replaced";
  EXPECT_EQ(history->List()->topLevelItem(0)->text(0), QString::fromUtf8("切り取り"));
  EXPECT_EQ(access.SelectedHistoryRow(), 0);
  access.AddHistoryEntryAt("アイテム追加", "ダンス", 1);
  access.AddHistoryEntryAt("アイテム移動", "ダンス", 2);
  access.SelectHistoryRow(1);
  EXPECT_EQ(access.SelectedHistoryRow(), 1);
  access.TruncateHistory(2);
  EXPECT_EQ(history->List()->topLevelItemCount(), 2);
}

TEST_F(MainFrameWindow, AnEditOfTheRowsIsOneStepOfTheEditMenusUndoAndRedoWithItsBackupAndHistoryRow) {
  auto* timeline = Main().findChild<korvel::timeline_ui::CTimelineViewDialog*>();
  auto* history = Main().findChild<korvel::timeline_ui::CUndoManageDialog*>();
  ASSERT_TRUE(timeline && history);
  korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  korvel::shell::EditorWindowsAccess& access = korvel::app::ProgramEditorWindows();
  korvel::timeline::CCusCtrlTimeline& row = *timeline->Model().Effect().GetLine(0);
  row.AddItem(5, 480, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360);
  access.SnapshotAllPanels();  // as after a load

  row.SelectItemAt(0);
  timeline->Model().Effect().DeleteSelectedItems();
  ASSERT_EQ(row.GetItemCount(), 0);
  EXPECT_EQ(access.GetHistoryIndex(), 1);
  EXPECT_EQ(data.GetUnsavedChangeCount(), 1);
  ASSERT_EQ(history->List()->topLevelItemCount(), 2);
  EXPECT_EQ(history->List()->topLevelItem(1)->text(0), QString::fromUtf8("アイテム削除"));
  EXPECT_TRUE(data.WaitForBackups());
  EXPECT_TRUE(std::filesystem::exists(os::ToFileSystemPath(korvel::shell::BackupFilePath(0))));

  Main().Frame().OnCommand(ids::kCmdUndo);
  ASSERT_EQ(row.GetItemCount(), 1);
  EXPECT_EQ(row.TimelineItemAt(0)->m_Start, 480);
  EXPECT_EQ(access.GetHistoryIndex(), 0);
  EXPECT_EQ(access.SelectedHistoryRow(), 0);
  Main().Frame().OnCommand(ids::kCmdRedo);
  EXPECT_EQ(row.GetItemCount(), 0);
  EXPECT_EQ(access.SelectedHistoryRow(), 1);
  // The keys do the same: Ctrl+Z undoes, Ctrl+Y redoes as Ctrl+Shift+Z does.
  Main().show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
  QTest::keyClick(&Main(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(row.GetItemCount(), 1);
  QTest::keyClick(&Main(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(row.GetItemCount(), 0);

  // With an edit to save, closing asks about saving; Cancel keeps the window.
  Main().show();
  boxes.Answer(os::IDCANCEL);
  EXPECT_FALSE(Main().close());
  EXPECT_EQ(boxes.Last().TextUtf8(), "閉じる前に現在の作業データの変更を保存しますか？");
  // Saved, the project has nothing left to save; an undo makes it differ from the file again.
  data.SetProjectPath(home.EnginePath("edited.edf"));
  std::ofstream(home.Path() / "edited.edf") << "older";  // Save writes over a file that exists
  Main().Frame().OnCommand(ids::kCmdSaveProject);
  ASSERT_TRUE(std::filesystem::exists(home.Path() / "edited.edf"));
  EXPECT_EQ(data.GetUnsavedChangeCount(), 0);
  Main().Frame().OnCommand(ids::kCmdUndo);
  EXPECT_EQ(data.GetUnsavedChangeCount(), 1);

  data.ResetProject(0);
  korvel::timeline::ClearTimelinePanels(timeline->Model());
}

// With the save option off only the project-changed flag asks, and the
// program's own recorder sets it: after an edit of the rows closing, New,
// Open, a recent file, a backup and a dropped file each ask before anything
// is replaced; after a save nothing is left to ask about; an undo away from
// the saved rows asks again and the redo back to them does not.
TEST_F(MainFrameWindow, AnEditMakesTheCloseAndEveryReplacementAskUntilSavedOrSteppedBackToTheSave) {
  auto* timeline = Main().findChild<korvel::timeline_ui::CTimelineViewDialog*>();
  ASSERT_NE(timeline, nullptr);
  korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  data.SetSaveConfirmOption(0);
  Main().show();
  const std::string path = home.EnginePath("kept.edf");
  std::ofstream(os::ToFileSystemPath(path)) << "older";  // Save writes over a file that exists
  data.SetProjectPath(path);
  Main().Frame().OnCommand(ids::kCmdSaveProject);
  ASSERT_GT(std::filesystem::file_size(os::ToFileSystemPath(path)), 1000u);

  // The text of the question a command asks (answered Cancel), or "(none)".
  const auto question = [&](const std::function<void()>& command) {
    const size_t before = boxes.Count();
    boxes.Answer(os::IDCANCEL);
    command();
    return boxes.Count() > before ? boxes.Last().TextUtf8() : std::string("(none)");
  };
  const std::function<void()> close = [&] { EXPECT_FALSE(Main().close()); };
  EXPECT_EQ(question(close), "終了しますか？");

  korvel::timeline::CCusCtrlTimeline& row = *timeline->Model().Effect().GetLine(0);
  row.AddItem(5, 480, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360);
  korvel::app::ProgramEditorWindows().SnapshotAllPanels();  // as after a load
  row.SelectItemAt(0);
  timeline->Model().Effect().DeleteSelectedItems();
  ASSERT_EQ(row.GetItemCount(), 0);
  ASSERT_TRUE(data.WaitForBackups());
  ASSERT_TRUE(std::filesystem::exists(os::ToFileSystemPath(korvel::shell::BackupFilePath(0))));

  const auto command = [&](int id) { return std::function<void()>([&, id] { Main().Frame().OnCommand(id); }); };
  const struct {
    const char* name;
    std::function<void()> run;
    const char* asked;
  } replacements[] = {
      {"close", close, "閉じる前に現在の作業データの変更を保存しますか？"},
      {"new", command(ids::kCmdNewProject), "新規作成する前に現在の作業データの変更を保存しますか？"},
      {"open", command(ids::kCmdOpenProject), "ファイルを読み込む前に現在の作業データの変更を保存しますか？"},
      {"recent", command(ids::kCmdRecentFirst),
       "ファイルの読み込みを行うと現在の作業データは失われます\n作業データを保存しますか？"},
      {"backup", command(ids::kCmdBackupFirst), "ファイルの読み込みを行うと現在の作業データは失われます\n続行しますか？"},
      {"drop", [&] { Main().Frame().OnDropFiles({path}); },
       "ファイルの読み込みを行うと現在の作業データは失われます\n続行しますか？"},
  };
  // A command that does not ask goes on: a New empties the rows, an Open
  // shows its file dialog. The first missing question ends the test.
  for (const auto& r : replacements) {
    ASSERT_EQ(question(r.run), r.asked) << r.name;
    EXPECT_EQ(row.GetItemCount(), 0) << r.name << ": the edited rows stay";
    EXPECT_EQ(data.GetProjectPath(), path) << r.name;
  }

  Main().Frame().OnCommand(ids::kCmdSaveProject);
  EXPECT_EQ(question(close), "終了しますか？") << "saved, nothing is left to save";
  Main().Frame().OnCommand(ids::kCmdUndo);
  ASSERT_EQ(row.GetItemCount(), 1);
  EXPECT_EQ(question(close), "閉じる前に現在の作業データの変更を保存しますか？") << "the rows differ from the file";
  Main().Frame().OnCommand(ids::kCmdRedo);
  EXPECT_EQ(question(close), "終了しますか？") << "the rows are the saved ones again";

  data.SetSaveConfirmOption(1);
  data.ResetProject(0);
  korvel::timeline::ClearTimelinePanels(timeline->Model());
  data.SetProjectPath("");
}

// The music a project file holds, "(unreadable)" when it does not read.
std::string StoredMusic(const std::string& pathCp932) {
  korvel::timeline::ProjectFileImage image;
  korvel::timeline::ProjectReadError error;
  if (!korvel::timeline::ReadProjectFile(pathCp932, {}, image, error)) return "(unreadable)";
  return image.payload.bgmPath;
}

// With the cursor inside a music change the scene plays that event's file
// in the project's music path; Save and the automatic backup still store the
// project's own music, and an event file too long for a project file neither
// stops them nor is named in a refusal.
TEST_F(MainFrameWindow, SaveAndTheBackupKeepTheProjectsOwnMusicWhileTheCursorIsInAMusicChange) {
  korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  const std::string own = "bgm\\own.ogg";
  data.SetLastBgmPath(own);  // as the project page takes a music file
  data.SetBgmPath(own);
  const std::string path = home.EnginePath("music.edf");
  std::ofstream(os::ToFileSystemPath(path)) << "older";  // Save writes over a file that exists
  data.SetProjectPath(path);
  for (const std::string& eventFile : {std::string("bgm\\event.ogg"), "bgm\\" + std::string(300, 'e') + ".ogg"}) {
    SCOPED_TRACE(eventFile.size());
    const size_t boxesBefore = boxes.Count();
    data.SetEventBgmPath(eventFile);  // as the scene at a music change sets it
    Main().Frame().OnCommand(ids::kCmdSaveProject);
    EXPECT_EQ(StoredMusic(path), own);
    data.SetEventBgmPath(eventFile);
    EXPECT_TRUE(data.WriteAutoBackup());
    ASSERT_TRUE(data.WaitForBackups());
    EXPECT_EQ(StoredMusic(korvel::shell::BackupFilePath(0)), own);
    EXPECT_EQ(boxes.Count(), boxesBefore) << boxes.Last().TextUtf8();
  }
  data.SetLastBgmPath("");
  data.SetBgmPath("");
  data.SetProjectPath("");
}

// Ten backups 1000..10000 long, then the eleventh (11000) stopped after none,
// one and so on up to all of its renames, as a kill there would stop it: the
// backup menu lists what crash recovery offers, in its order, numbered 01 on
// without a hole, and each entry opens its own backup.
TEST_F(MainFrameWindow, TheBackupMenuListsWhatRecoveryOffersInItsOrderAfterARotationCutShort) {
  korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  const auto generation = [&](int length) {
    data.SetLength(length);
    ASSERT_TRUE(data.WriteAutoBackup());
    data.WaitForBackups();
  };
  for (int stopAfter = 0; stopAfter <= korvel::shell::kBackupFileCount; ++stopAfter) {
    SCOPED_TRACE(stopAfter);
    std::filesystem::remove_all(os::ToFileSystemPath(korvel::shell::BackupFilePath(0)).parent_path());
    for (int n = 1; n <= 10; ++n) generation(1000 * n);
    int renames = 0;
    korvel::timeline::SetBackupRenameHookForTesting([&] { return renames++ < stopAfter; });
    generation(11000);
    korvel::timeline::SetBackupRenameHookForTesting(nullptr);

    const std::vector<std::string> offered = korvel::shell::RecoveryBackupPaths();
    const std::vector<korvel::shell::MenuItem> items = Main().Frame().BuildBackupMenu();
    ASSERT_EQ(items.size(), offered.size());
    for (size_t i = 0; i < items.size(); ++i) {
      char number[32];
      std::snprintf(number, sizeof(number), "オートバックアップ%02d ", static_cast<int>(i + 1));
      EXPECT_EQ(items[i].textUtf8.rfind(number, 0), 0u) << items[i].textUtf8;
      Main().Frame().OnCommand(items[i].command);
      EXPECT_EQ(data.GetProjectPath(), offered[i]) << i;
    }
    Main().Frame().OnCommand(items.front().command);
    EXPECT_EQ(data.GetLength(), 11000) << "the newest comes first";
  }
  data.ResetProject(0);
  data.SetProjectPath("");
}

TEST_F(MainFrameWindow, TheOtherSettingsCommandShowsTheTimelineSettingsDialogModally) {
  Main().show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
  bool shown = false;
  QTimer::singleShot(0, [&shown] {
    auto* dialog = qobject_cast<korvel::timeline_ui::CTimelineSetingDialog*>(QApplication::activeModalWidget());
    shown = dialog != nullptr;
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  Main().MenuAction(ids::kCmdOtherSettings)->trigger();
  EXPECT_TRUE(shown);
}

// Waits until the timeline's position leaves the start, at most two seconds.
bool PositionMovesWithin2s(korvel::shell::EditorWindowsAccess& access) {
  for (int turn = 0; turn < 200 && access.GetCurrentPosition() == 0; ++turn) QTest::qWait(10);
  return access.GetCurrentPosition() > 0;
}

TEST_F(MainFrameWindow, PlayPauseRunsThePositionOnPauseKeepsItAndStopReturnsToTheStart) {
  korvel::shell::EditorWindowsAccess& access = korvel::app::ProgramEditorWindows();
  ASSERT_TRUE(access.TimelineViewExists());
  Main().Frame().OnCommand(ids::kCmdPlayPause);
  EXPECT_TRUE(access.IsPreviewPlaying());
  ASSERT_TRUE(PositionMovesWithin2s(access)) << "the run's reports reach the toolbar";

  Main().Frame().OnCommand(ids::kCmdPlayPause);
  EXPECT_FALSE(access.IsPreviewPlaying());
  QTest::qWait(50);  // reports already queued land before the check
  const int paused = access.GetCurrentPosition();
  QTest::qWait(100);
  EXPECT_EQ(access.GetCurrentPosition(), paused) << "a paused run no longer moves the position";
  EXPECT_GT(paused, 0);
  // Four ticks a frame at the project's 30 frames per second.
  EXPECT_TRUE(Main().windowTitle().endsWith(QString::fromUtf8("現在位置のフレーム数:[%1]").arg(paused / 4)))
      << Main().windowTitle().toStdString();

  Main().Frame().OnCommand(ids::kCmdPlayPause);  // resumes from where it paused
  EXPECT_TRUE(access.IsPreviewPlaying());
  QTest::qWait(100);
  EXPECT_GE(access.GetCurrentPosition(), paused);
  Main().Frame().OnCommand(ids::kCmdStop);
  EXPECT_FALSE(access.IsPreviewPlaying());
  QTest::qWait(50);
  EXPECT_EQ(access.GetCurrentPosition(), korvel::app::ProgramEditData().GetStartTime());
}

TEST_F(MainFrameWindow, ClosingDuringPlaybackStopsItAndEnds) {
  Main().show();
  korvel::shell::EditorWindowsAccess& access = korvel::app::ProgramEditorWindows();
  Main().Frame().OnCommand(ids::kCmdPlayPause);
  ASSERT_TRUE(PositionMovesWithin2s(access));
  boxes.Answer(os::IDYES);  // "終了しますか？": nothing was edited
  EXPECT_TRUE(Main().close());
  EXPECT_FALSE(access.IsPreviewPlaying());
}

TEST_F(MainFrameWindow, ClosingAnUntouchedProjectAsksOnlyWhetherToEnd) {
  Main().show();
  boxes.Answer(os::IDNO);
  EXPECT_FALSE(Main().close());
  EXPECT_TRUE(Main().isVisible());
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TextUtf8(), "終了しますか？");
  boxes.Answer(os::IDYES);
  EXPECT_TRUE(Main().close());
}

TEST_F(MainFrameWindow, AProjectSavedByTheSaveCommandComesBackWithItsRowsFromADroppedFile) {
  auto* timeline = Main().findChild<korvel::timeline_ui::CTimelineViewDialog*>();
  ASSERT_NE(timeline, nullptr);
  korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  const std::string path = home.EnginePath("dance.edf");
  data.SetTempo(150);
  timeline->Model().Effect().GetLine(0)->AddItem(5, 480, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360);
  data.SetProjectPath(path);
  std::ofstream(os::ToFileSystemPath(path)) << "an older file the save replaces";  // Save writes over a file that exists
  Main().Frame().OnCommand(ids::kCmdSaveProject);
  ASSERT_GT(std::filesystem::file_size(os::ToFileSystemPath(path)), 1000u);

  // As after a new start: a new project, then the file dropped on the window.
  data.ResetProject(0);
  korvel::timeline::ClearTimelinePanels(timeline->Model());
  data.SetProjectPath("");
  ASSERT_EQ(data.GetTempo(), 120);
  Main().Frame().OnDropFiles({path});
  EXPECT_EQ(data.GetTempo(), 150);
  EXPECT_EQ(data.GetProjectPath(), path);
  ASSERT_EQ(timeline->Model().Effect().GetItemCount(0), 1);
  EXPECT_EQ(timeline->Model().Effect().GetItemAt(0, 0)->m_Start, 480);
  ASSERT_NE(app->GetRecentFileList(), nullptr);
  EXPECT_EQ((*app->GetRecentFileList())[0], path);

  data.ResetProject(0);
  korvel::timeline::ClearTimelinePanels(timeline->Model());
  data.SetProjectPath("");
}

// A project made on a stage this installation lacks opens on stage 0, with
// its stage effects re-pointed to stage 0's and the warning shown. (Effect
// names carry the stage's tag one above its number: stage 5's are "st06".)
TEST_F(MainFrameWindow, AProjectOnAStageTheInstallationLacksOpensWithItsEffectsOnStage0) {
  auto* timeline = Main().findChild<korvel::timeline_ui::CTimelineViewDialog*>();
  ASSERT_NE(timeline, nullptr);
  ContentCatalog& catalog = app->GetContentCatalog();
  catalog.stages.push_back(StageRecord{});  // stage 0, camera set 0
  for (const auto& [number, name] : {std::pair{5, "st06_ring"}, std::pair{6, "st01_ring"}}) {
    EffectRecord effect{};
    effect.number = number;
    std::snprintf(effect.name, sizeof effect.name, "%s", name);
    catalog.effects.push_back(effect);
  }
  korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  const std::string path = home.EnginePath("stage5.edf");
  data.SetStageNo(5);
  timeline->Model().Effect().GetLine(0)->AddItem(5, 480, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360);
  data.SetProjectPath(path);
  std::ofstream(os::ToFileSystemPath(path)) << "replaced by the save";  // Save writes over a file that exists
  Main().Frame().OnCommand(ids::kCmdSaveProject);
  ASSERT_GT(std::filesystem::file_size(os::ToFileSystemPath(path)), 1000u);

  data.ResetProject(0);
  korvel::timeline::ClearTimelinePanels(timeline->Model());
  Main().Frame().OnDropFiles({path});
  EXPECT_EQ(data.GetStageNo(), 0);
  ASSERT_EQ(timeline->Model().Effect().GetItemCount(0), 1);
  EXPECT_EQ(timeline->Model().Effect().GetItemAt(0, 0)->m_ContentId, 6);
  // The runtime lists were built from the opened rows, the re-pointed effect
  // included, before the open returned.
  EXPECT_EQ(timeline->Controller().TracksDirty(), 0);
  ASSERT_NE(korvel::app::ProgramSceneRuntime(), nullptr);
  const auto& effects = korvel::app::ProgramSceneRuntime()->Tables().List(korvel::timeline::kEffectList);
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].contentId, 6);
  bool warned = false;
  for (const auto& request : boxes.Requests())
    warned = warned || request.TextUtf8().rfind("持っていないステージ", 0) == 0;
  EXPECT_TRUE(warned);

  data.ResetProject(0);
  korvel::timeline::ClearTimelinePanels(timeline->Model());
  data.SetProjectPath("");
  catalog = ContentCatalog{};
}

TEST(InsertQuestionBox, TheButtonsFollowTheMessageAndEscapeCancels) {
  korvel::app::CMsgBox end(QString::fromUtf8("終端より後のオブジェクトは再生されません。続行しますか？"), nullptr);
  EXPECT_EQ(end.FirstButton()->text(), QStringLiteral("OK"));
  EXPECT_EQ(end.ShrinkButton()->text(), QString::fromUtf8("収縮させる"));
  EXPECT_EQ(end.CancelButton()->text(), QString::fromUtf8("キャンセル"));

  korvel::app::CMsgBox shift(QString::fromUtf8("挿入したアイテム以降が後へずれます。続行しますか？"), nullptr);
  EXPECT_EQ(shift.FirstButton()->text(), QString::fromUtf8("以降をずらす"));
  shift.show();
  QTest::keyClick(&shift, Qt::Key_Escape);
  EXPECT_EQ(shift.GetResult(), 2);
  shift.show();
  shift.ShrinkButton()->click();
  EXPECT_EQ(shift.GetResult(), 0);
  shift.show();
  shift.FirstButton()->click();
  EXPECT_EQ(shift.GetResult(), 1);
}

TEST(RenderSettingsDialog, WithoutMultisamplingFiveLinesAndTheHelpFollowsTheMouse) {
  testsupport::TempHome home;
  ResetRenderSettings();
  korvel::SetPhysicsOff(1);
  korvel::shell::RenderBufferRebuild rebuild;
  korvel::app::CSetingDialog dialog([](int) { return false; }, rebuild, nullptr);
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("プレビュー用画面表示設定"));
  EXPECT_EQ(dialog.AntiAliasCombo()->count(), 5);
  EXPECT_EQ(dialog.AntiAliasCombo()->currentText(), QString::fromUtf8("無し"));
  dialog.show();
  // Wide enough for the window manager to show the whole caption.
  EXPECT_GE(dialog.width(), ui::BoxWidthForTitle(dialog.windowTitle()));
  QGroupBox* depth = dialog.Group(korvel::shell::kGroupDepth);
  dialog.TrackMouse(depth->geometry().center().y());
  EXPECT_EQ(dialog.HelpLine()->text(), QString::fromUtf8("カメラのピントが近くに合うような効果を与えます。"));
  dialog.TrackMouse(depth->geometry().bottom() + 1);  // the gap below the box
  EXPECT_EQ(dialog.HelpLine()->text(), QString());
  // Physics switched off shows as "使用しない".
  EXPECT_TRUE(dialog.OffButton(korvel::shell::kGroupPhysics)->isChecked());
  ResetRenderSettings();
}

}  // namespace

namespace {

// The new-project command puts the old project's music and lip-sync voice
// away: the project holds neither path afterwards, and the project page says so.
TEST_F(MainFrameWindow, ANewProjectKeepsNoMusicOrVoiceOfTheProjectBefore) {
  korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  data.SetBgmPath("bgm.wav");
  data.SetVoicePath("voice.wav");
  korvel::tabs_ui::CPropertyTab* page = Main().View()->PropertyPanel()->GetPropertyTab();
  page->ShowSoundFiles();
  ASSERT_EQ(page->SoundBlock()->BgmLabel()->text(), QStringLiteral("bgm.wav"));

  boxes.Answer(os::IDNO);  // asked whether to save first
  Main().Frame().OnCommand(ids::kCmdNewProject);
  EXPECT_EQ(data.GetBgmPath(), "");
  EXPECT_EQ(data.GetVoicePath(), "");
  const QString notLoaded = QString::fromUtf8("読み込まれていません");
  EXPECT_EQ(page->SoundBlock()->BgmLabel()->text(), notLoaded);
  EXPECT_EQ(page->SoundBlock()->VoiceLabel()->text(), notLoaded);
}

// Two seconds of 8-bit mono sound at 8 kHz, a square wave of the amplitude.
void WriteSquareWav(const std::filesystem::path& path, int amplitude) {
  const uint32_t rate = 8000, count = 2 * rate;
  std::string bytes;
  auto put = [&bytes](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  bytes += "RIFF";
  put(36 + count, 4);
  bytes += "WAVEfmt ";
  put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate, 4), put(1, 2), put(8, 2);
  bytes += "data";
  put(count, 4);
  for (uint32_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>((i / 40) % 2 ? 128 + amplitude : 128 - amplitude));
  std::ofstream(path, std::ios::binary) << bytes;
}

// A project opened with music and a lip-sync voice has the music's waveform
// on the timeline's strip and the voice's lip-sync rebuilt, as after choosing
// both on the project page; the music stays open for playback.
TEST_F(MainFrameWindow, AnOpenedProjectShowsItsMusicsWaveformAndMovesTheMouthsToItsVoice) {
  korvel::app::InstallProgramHosts();  // the music and the voice reach the player through them
  auto* timeline = Main().findChild<korvel::timeline_ui::CTimelineViewDialog*>();
  ASSERT_NE(timeline, nullptr);
  korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  const std::filesystem::path music = home.Path() / "music.wav", voice = home.Path() / "voice.wav";
  WriteSquareWav(music, 60);
  WriteSquareWav(voice, 40);
  data.SetHeaderValue(0, 1);
  data.SetBgmPath(testsupport::EnginePath(music));
  data.SetVoicePath(testsupport::EnginePath(voice));
  data.SetVoiceLipSyncActive(true);
  const std::string path = home.EnginePath("sound.edf");
  data.SetProjectPath(path);
  std::ofstream(os::ToFileSystemPath(path)) << "replaced by the save";
  Main().Frame().OnCommand(ids::kCmdSaveProject);
  ASSERT_GT(std::filesystem::file_size(os::ToFileSystemPath(path)), 1000u);

  data.ResetProject(0);
  korvel::timeline::ClearTimelinePanels(timeline->Model());
  ReleaseVoiceData();
  timeline->WaveWidget()->FreeWaveData();
  Main().Frame().OnDropFiles({path});
  ASSERT_EQ(data.GetBgmPath(), testsupport::EnginePath(music));
  EXPECT_EQ(timeline->WaveWidget()->GetWaveCount(), 200) << "100 points a second";
  EXPECT_EQ(korvel::IsBgmOpen(), 1);
  int32_t points = 0;
  EXPECT_NE(GetVoiceWaveform(&points), nullptr);
  EXPECT_EQ(points, 200);
  EXPECT_EQ(data.GetVoicePath(), testsupport::EnginePath(voice));

  for (const auto& request : boxes.Requests())
    EXPECT_NE(request.TextUtf8().rfind("波形の取得に失敗しました。", 0), 0u) << "no capture failed";

  boxes.Answer(os::IDNO);
  Main().Frame().OnCommand(ids::kCmdNewProject);
  data.SetProjectPath("");
  korvel::SetSceneHost(nullptr);
}

// The event page's caption says how many frames make a second: a frame rate
// chosen on the project page reaches it.
TEST_F(MainFrameWindow, AFrameRateChosenOnTheProjectPageReachesTheEventPagesCaption) {
  korvel::tabs_ui::CPropertyDialog* panel = Main().View()->PropertyPanel();
  QLabel* caption = nullptr;
  for (QLabel* label : panel->GetEventTab()->findChildren<QLabel*>())
    if (ui::ControlIdOf(label) == 1328) caption = label;
  ASSERT_NE(caption, nullptr);
  ASSERT_EQ(caption->text(), QString::fromUtf8("一秒=30フレーム"));
  QComboBox* rates = panel->GetPropertyTab()->TimeBlock()->FrameRateList();
  const int sixty = rates->findData(60);
  ASSERT_GE(sixty, 0);
  rates->setCurrentIndex(sixty);
  emit rates->activated(sixty);
  EXPECT_EQ(korvel::app::ProgramEditData().GetFps(), 60);
  EXPECT_EQ(caption->text(), QString::fromUtf8("一秒=60フレーム"));
  korvel::app::ProgramEditData().ResetProject(0);
}

// The event page's placement preview moves character 0; leaving the page,
// and a new project, put the three characters where the project places
// them, whatever the preview left.
TEST_F(MainFrameWindow, LeavingTheEventPageOrANewProjectPutsTheCharactersWhereTheProjectPlacesThem) {
  korvel::tabs_ui::CPropertyDialog* panel = Main().View()->PropertyPanel();
  korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  korvel::tabs_ui::CEventTab* page = panel->GetEventTab();
  QCheckBox* preview = nullptr;
  QLineEdit* x = nullptr;
  for (QCheckBox* box : page->findChildren<QCheckBox*>())
    if (ui::ControlIdOf(box) == 1350) preview = box;
  for (QLineEdit* edit : page->findChildren<QLineEdit*>())
    if (ui::ControlIdOf(edit) == 1076) x = edit;
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(x, nullptr);
  const auto position = [](int c) {
    d3dx::Vector3 p{};
    korvel::GetCharacterPosition(&p, c);
    return std::array<float, 3>{p.x, p.y, p.z};
  };
  const auto placed = [&data](int c) {
    const korvel::timeline::InitialPlacement& p = data.GetInitialPlacement();
    return std::array<float, 3>{p.positions[c][0], p.positions[c][1], p.positions[c][2]};
  };
  // The project places character 0 off the middle; the others stand apart.
  data.SetInitialPosition(0, 0, 3.0f);
  data.SetInitialPosition(0, 2, 4.0f);
  const auto moveWithThePreview = [&] {
    panel->SelectTab(korvel::tabs::kPageEvent);
    if (!preview->isChecked()) preview->click();
    x->setText("200");
    emit x->editingFinished();
    ASSERT_GT(std::abs(position(0)[0] - placed(0)[0]), 5.0f) << "the preview moved character 0";
  };
  ASSERT_NO_FATAL_FAILURE(moveWithThePreview());
  panel->SelectTab(korvel::tabs::kPageDance);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(position(c), placed(c)) << "character " << c << " after the page change";

  ASSERT_NO_FATAL_FAILURE(moveWithThePreview());
  boxes.Answer(os::IDNO);  // asked whether to save first
  Main().Frame().OnCommand(ids::kCmdNewProject);
  EXPECT_NE(placed(0)[0], 3.0f) << "the new project's own placement";
  for (int c = 0; c < 3; ++c) EXPECT_EQ(position(c), placed(c)) << "character " << c << " after the new project";
}

// A mouse press and release at a widget's centre, sent to its window the way
// the window system delivers them: through the grabs and modal blocking.
void ClickThroughWindow(QWidget* widget) {
  QWindow* window = widget->window()->windowHandle();
  const QPoint p = widget->mapTo(widget->window(), widget->rect().center());
  QTest::mousePress(window, Qt::LeftButton, {}, p);
  QTest::mouseRelease(window, Qt::LeftButton, {}, p);
}

// Picks ファイル › 終了 and clicks the button labelled `label` in the question
// that comes, from inside the box's own loop; returns the question's text.
// A box still up two seconds after the click is answered いいえ by a call, so
// that a dropped click fails the test instead of hanging it.
QString AnswerExitByClicking(KorvelMainWindow& main, const QString& label) {
  QString asked;
  QElapsedTimer sinceClick;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    if (asked.isEmpty()) {
      for (QAbstractButton* button : box->buttons())
        if (button->text() == label && button->isVisible()) {
          asked = box->text();
          sinceClick.start();
          ClickThroughWindow(button);
          return;
        }
    } else if (sinceClick.elapsed() > 2000) {
      box->button(QMessageBox::No)->click();
    }
  });
  answer.start(20);
  main.MenuAction(ids::kCmdExit)->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty() && !QApplication::activeModalWidget(); }, 20000));
  // A click that reached the box has answered it well before the fallback.
  EXPECT_LT(sinceClick.elapsed(), 2000) << "the click on " << label.toStdString() << " did not reach the box";
  return asked;
}

// The exit question takes the mouse, also while a category list of the side
// panel held it when the question came: the box cancels the list's hold, as
// the platform's boxes cancel a capture, and the list closes as a press
// outside it closes it. いいえ keeps the editor, はい ends it.
TEST_F(MainFrameWindow, TheExitQuestionAnswersAClickOnItsButtonsWhileACategoryListHeldTheMouse) {
  Main().show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
  ui::InstallMessageBoxHandler();  // the real box; the script's handler comes back with the fixture
  auto* list = Main().findChild<QWidget*>(QStringLiteral("DanceTabCategory"));
  auto* listButton = Main().findChild<QWidget*>(QStringLiteral("DanceListButton"));
  ASSERT_TRUE(list && listButton);
  // Within the test screen's 800 pixels.
  Main().View()->EditorFrame(EditorWindow::kProperty)->move(0, 0);

  const struct {
    const char* label;
    bool staysOpen;
  } answers[] = {{"いいえ(&N)", true}, {"はい(&Y)", false}};
  for (const auto& [label, staysOpen] : answers) {
    ClickThroughWindow(listButton);
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(QWidget::mouseGrabber(), list);
    EXPECT_EQ(AnswerExitByClicking(Main(), QString::fromUtf8(label)), QString::fromUtf8("終了しますか？"));
    QTest::qWait(0);  // the list closes from a posted pick
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << label;
    EXPECT_FALSE(list->isVisible()) << label;
    EXPECT_EQ(Main().isVisible(), staysOpen) << label;
  }
}

}  // namespace
