// The editor windows on a laptop's screen, in the real main window over the
// sample content: the property window's pages scrolled under its tabs by the
// wheel, and the windows docked and floating again.
#include <gtest/gtest.h>

// Before Qt's headers, whose "slots" keyword would rename a member of it.
#include "korvel/timeline/files/project_file.h"

#include <QAction>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/util/registry.h"
#include "korvel/app/editor_window_frame.h"
#include "korvel/app/korvel_view.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/tabs/project/initial_position_presets.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs_ui/project/init_pos_dialog.h"
#include "korvel/tabs_ui/project/property_tab.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/timeline_ui/preview_window.h"
#include "korvel/timeline_ui/timeline_row_window.h"
#include "korvel/timeline_ui/timeline_view_dialog.h"
#include "platform/os/paths.h"
#include "tests/korvel/app/window_tour_fixture.h"
#include "tests/support/gui/wheel.h"

namespace {

using korvel::shell::EditorWindow;
namespace ids = korvel::shell;

// The maximised main window on a 1366 x 768 and on a 1280 x 720 screen.
const QSize kLaptopWindows[] = {QSize(1358, 712), QSize(1272, 664)};

class LayoutTour : public korvel::app::testing::KorvelWindowTour {
 public:
  LayoutTour() : KorvelWindowTour(true) {}

  korvel::tabs_ui::CPropertyDialog& Panel() { return *Main().findChild<korvel::tabs_ui::CPropertyDialog*>(); }
  QScrollArea& PropertyScroller() {
    return *Main().View()->EditorFrame(EditorWindow::kProperty)->findChild<QScrollArea*>();
  }
  QRect InMain(const QWidget* w, QRect r) const {
    return QRect(w->mapTo(windows.MainWindow(), r.topLeft()), r.size());
  }
  QRect InMain(const QWidget* w) const { return InMain(w, w->rect()); }
  // The first row of the main window below the panel's tabs.
  int TabsFoot() {
    CCusCtrlTab* tabs = Panel().TabControl();
    return InMain(tabs, tabs->tabRect(0)).bottom() + 3;
  }
  // The part of the widget in sight in the property window, below the tabs.
  QRect InSight(const QWidget* w) {
    QRect sight = InMain(PropertyScroller().viewport());
    sight.setTop(TabsFoot());
    return InMain(w).intersected(sight);
  }
  // What the user sees at the point of the main window: the widget drawn there.
  QWidget* SeenAt(QPoint inMain) { return Main().childAt(inMain); }
  // Whether the user sees the widget whole: its corners and centre inside the
  // part of the property window's scrolling area in sight, and the widget
  // itself (or a widget on it) drawn there, nothing over it.
  bool SeenWhole(QWidget* w) {
    const QRect r = InMain(w);
    const QRect sight = InMain(PropertyScroller().viewport());
    if (!sight.contains(r)) return false;
    for (QPoint p : {r.topLeft() + QPoint(1, 1), r.bottomRight() - QPoint(1, 1), r.center()}) {
      QWidget* seen = SeenAt(p);
      if (seen != w && !w->isAncestorOf(seen)) return false;
    }
    return true;
  }
  // Every tab of the panel in sight, nothing over it.
  void ExpectEveryTabSeen() {
    CCusCtrlTab* tabs = Panel().TabControl();
    ASSERT_EQ(tabs->count(), 9);
    const QRect sight = InMain(PropertyScroller().viewport());
    for (int i = 0; i < tabs->count(); ++i) {
      const QRect tab = InMain(tabs, tabs->tabRect(i));
      EXPECT_TRUE(sight.contains(tab)) << "tab " << i << " at " << tab.y() << ", in sight from " << sight.y();
      EXPECT_EQ(SeenAt(tab.center()), tabs) << "tab " << i;
    }
  }
  // The lowest control the page shows (a widget with none of its own on it),
  // of those whole on the page (not cut by a list that scrolls them).
  QWidget* LowestControl(QWidget* page) {
    const auto wholeOnPage = [page](QWidget* w) {
      const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
      for (QWidget* a = w->parentWidget(); a && a != page; a = a->parentWidget())
        if (!QRect(a->mapTo(page, QPoint(0, 0)), a->size()).contains(r)) return false;
      return page->rect().contains(r);
    };
    QWidget* lowest = nullptr;
    int bottom = -1;
    for (QWidget* w : page->findChildren<QWidget*>()) {
      if (w->isWindow() || !w->isVisibleTo(page) || !wholeOnPage(w)) continue;
      bool holdsOne = false;
      for (QWidget* c : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        holdsOne = holdsOne || c->isVisibleTo(page);
      const int b = w->mapTo(page, QPoint(0, w->height())).y();
      if (!holdsOne && b > bottom) {
        bottom = b;
        lowest = w;
      }
    }
    return lowest;
  }
  // A point of the page's own background in sight (nothing on it there).
  QPoint PageBackground(QWidget* page) {
    const QRect sight = InMain(PropertyScroller().viewport());
    const QRect r = InMain(page).intersected(sight);
    for (int y = r.bottom() - 2; y > r.top(); y -= 3)
      for (int x = r.right() - 2; x > r.left(); x -= 3)
        if (SeenAt(QPoint(x, y)) == page) return QPoint(x, y);
    return {};
  }
  // Turns the wheel a notch at a time with the pointer over the page's own
  // background until done answers true; false after 60 notches.
  bool WheelOverUntil(QWidget* page, int notch, const std::function<bool()>& done) {
    for (int turn = 0; turn < 60; ++turn) {
      if (done()) return true;
      const QPoint on = PageBackground(page);
      if (on.isNull()) return false;
      testsupport::TurnWheel(&Main(), on, notch);
      QApplication::processEvents();
    }
    return done();
  }
};

// On a laptop's screen, each page of the property window turned down to its
// lowest control with the wheel over the page: the nine tabs stay in sight
// above it, and the control comes into sight whole. A new project (Ctrl+N)
// and an opened one show the page from its top again.
TEST_F(LayoutTour, ThePagesScrollUnderTheTabsAndANewOrOpenedProjectShowsThemFromTheTop) {
  const std::string saved = (home.Path() / "layout.edf").string();
  korvel::app::testing::AnswerFileDialogWith(saved);
  Main().MenuAction(ids::kCmdSaveProjectAs)->trigger();
  ASSERT_TRUE(std::filesystem::exists(saved));
  namespace tabs = korvel::tabs;
  // Each page with the window the wheel is turned over and the one whose
  // lowest control is sought (the dance page's bar at its foot).
  const struct {
    int page;
    tabs::PanelWindow wheelOver, lowestIn;
  } pages[] = {{tabs::kPageProperty, tabs::kWndPropertyPage, tabs::kWndPropertyPage},
               {tabs::kPageText, tabs::kWndTextPage, tabs::kWndTextPage},
               {tabs::kPageEvent, tabs::kWndEventPage, tabs::kWndEventPage},
               {tabs::kPageFace, tabs::kWndFacePage, tabs::kWndFacePage},
               {tabs::kPageDance, tabs::kWndDancePage, tabs::kWndInterpolationBar},
               {tabs::kPageStage, tabs::kWndStagePage, tabs::kWndStagePage}};
  for (const QSize window : kLaptopWindows) {
    Main().resize(window);
    QApplication::processEvents();
    ASSERT_EQ(Main().size(), window);
    for (const auto& [page, wheelOver, lowestIn] : pages) {
      SCOPED_TRACE(testing::Message() << window.width() << " x " << window.height() << ", page " << page);
      ASSERT_NE(korvel::app::testing::ShowSidePanelPage(Main(), page), nullptr);
      QWidget* lowest = LowestControl(Panel().Window(lowestIn));
      ASSERT_NE(lowest, nullptr);
      ASSERT_FALSE(SeenWhole(lowest)) << "the screen is too low for the page";
      EXPECT_TRUE(WheelOverUntil(Panel().Window(wheelOver), -120, [&] { return SeenWhole(lowest); }))
          << lowest->metaObject()->className() << " " << lowest->objectName().toStdString();
      ExpectEveryTabSeen();

      // A new project shows its first page from the top, under the tabs.
      // The keys reach the main window while it is the active one.
      Main().activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
      const korvel::app::testing::Seen renewed = Press([&] {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &Main(), Qt::Key_N, Qt::ControlModifier);
      });
      EXPECT_TRUE(renewed.boxes.empty()) << testsupport::Joined(renewed.boxes);
      ASSERT_EQ(Panel().GetCurrentTab(), korvel::tabs::kPageDance);
      QApplication::processEvents();
      EXPECT_TRUE(SeenWhole(Panel().Window(korvel::tabs::kWndDanceStrip))) << "the dance page's strip under the tabs";
      ExpectEveryTabSeen();
    }
    // An opened project too.
    ASSERT_NE(korvel::app::testing::ShowSidePanelPage(Main(), korvel::tabs::kPageProperty), nullptr);
    QWidget* project = Panel().Window(korvel::tabs::kWndPropertyPage);
    QWidget* lowest = LowestControl(project);
    ASSERT_TRUE(WheelOverUntil(project, -120, [&] { return SeenWhole(lowest); }));
    korvel::app::testing::AnswerFileDialogWith(saved);
    Main().MenuAction(ids::kCmdOpenProject)->trigger();
    ASSERT_EQ(os::ToFileSystemPath(korvel::app::ProgramEditData().GetProjectPath()), std::filesystem::path(saved));
    QApplication::processEvents();
    const QRect top = InMain(project, QRect(0, 0, project->width(), 1));
    EXPECT_GE(top.y(), TabsFoot()) << "the page's top under the tabs, in sight";
    EXPECT_LE(top.y(), TabsFoot() + 20);
    ExpectEveryTabSeen();
  }
}

// On a laptop's screen, with the project page turned down to its foot, a
// click on another tab shows that page from its top, under the tabs: its
// strip and its first row in sight, where it opened at the project page's
// offset (the dance page at its foot, no dance in sight; the camera page,
// shorter than the offset, an empty area). A click on the tab already chosen
// leaves the page where the user turned it.
TEST_F(LayoutTour, AnotherTabShowsItsPageFromTheTopAndTheChosenOneStaysWhereItWasTurned) {
  Main().resize(kLaptopWindows[0]);
  QApplication::processEvents();
  namespace tabs = korvel::tabs;
  const struct {
    int page;
    tabs::PanelWindow top;  // the page's highest window: its strip, or the page itself
    tabs::PanelWindow window;
  } pages[] = {{tabs::kPageDance, tabs::kWndDanceStrip, tabs::kWndDancePage},
               {tabs::kPageCamera, tabs::kWndCameraStrip, tabs::kWndCameraPage},
               {tabs::kPageEffect, tabs::kWndEffectStrip, tabs::kWndEffectPage},
               {tabs::kPageFace, tabs::kWndFacePage, tabs::kWndFacePage},
               {tabs::kPageLip, tabs::kWndLipPage, tabs::kWndLipPage},
               {tabs::kPageText, tabs::kWndTextPage, tabs::kWndTextPage},
               {tabs::kPageEvent, tabs::kWndEventStrip, tabs::kWndEventPage},
               {tabs::kPageStage, tabs::kWndStagePage, tabs::kWndStagePage}};
  QWidget* project = Panel().Window(tabs::kWndPropertyPage);
  for (const auto& [page, top, window] : pages) {
    SCOPED_TRACE(testing::Message() << "page " << page);
    ASSERT_NE(korvel::app::testing::ShowSidePanelPage(Main(), tabs::kPageProperty), nullptr);
    QWidget* lowest = LowestControl(project);
    ASSERT_NE(lowest, nullptr);
    ASSERT_TRUE(WheelOverUntil(project, -120, [&] { return SeenWhole(lowest); }));
    ASSERT_GT(PropertyScroller().verticalScrollBar()->value(), 0) << "the project page was not turned down";

    ASSERT_NE(korvel::app::testing::ShowSidePanelPage(Main(), page), nullptr);
    QApplication::processEvents();
    // A strip is seen whole; a page that is its own highest window may be
    // taller than the view and is seen from its top.
    QWidget* highest = Panel().Window(top);
    if (top != window) {
      EXPECT_TRUE(SeenWhole(highest)) << highest->metaObject()->className() << " out of sight";
    }
    QWidget* shown = Panel().Window(window);
    EXPECT_GE(InMain(shown).top(), TabsFoot()) << "the page's top under the tabs, in sight";
    EXPECT_EQ(InSight(shown).top(), InMain(shown).top()) << "the page's first row";
    ExpectEveryTabSeen();
  }

  // The tab of the page shown, clicked again, leaves it turned as it was.
  ASSERT_NE(korvel::app::testing::ShowSidePanelPage(Main(), tabs::kPageProperty), nullptr);
  QWidget* lowest = LowestControl(project);
  ASSERT_TRUE(WheelOverUntil(project, -120, [&] { return SeenWhole(lowest); }));
  const int turned = PropertyScroller().verticalScrollBar()->value();
  ASSERT_NE(korvel::app::testing::ShowSidePanelPage(Main(), tabs::kPageProperty), nullptr);
  QApplication::processEvents();
  EXPECT_EQ(PropertyScroller().verticalScrollBar()->value(), turned);
  EXPECT_TRUE(SeenWhole(lowest));
}

// On the project page the wheel over the initial-position strip scrolls the
// strip while it has rows left to scroll that way, and from there on the page
// around it, down and up alike.
TEST_F(LayoutTour, TheWheelOverAStripScrollsThePageOnceTheStripHasNothingLeftToScroll) {
  Main().resize(kLaptopWindows[0]);
  QApplication::processEvents();
  ASSERT_NE(korvel::app::testing::ShowSidePanelPage(Main(), korvel::tabs::kPageProperty), nullptr);
  auto* strip = Panel().findChild<korvel::tabs_ui::CInitPosDialog*>();
  ASSERT_NE(strip, nullptr);
  ASSERT_GT(strip->ScrollMaximum(), 0) << "the sample's presets fill more than the strip";
  QScrollBar* page = PropertyScroller().verticalScrollBar();
  ASSERT_GT(page->maximum(), 0);
  // Down: the strip to its end, then two notches of the page (the strip
  // still under the pointer); up: the strip to its top, then the page to its.
  const struct {
    int notch;
    int stripEnd, pageNotches, pageEnd;
  } turns[] = {{-120, strip->ScrollMaximum() - korvel::tabs::kInitPosScrollPage, 2, page->maximum()},
               {120, 0, 60, 0}};
  for (const auto& t : turns) {
    SCOPED_TRACE(t.notch);
    const int pageBefore = page->value();
    // The strip scrolls first, the page staying where it is, until the
    // strip has nothing left to scroll that way: that notch goes to the page.
    int stripMoves = 0;
    for (;;) {
      const int stripWas = strip->ScrollPosition(), pageWas = page->value();
      const QPoint on = InSight(strip).center();
      ASSERT_EQ(SeenAt(on), strip);
      testsupport::TurnWheel(&Main(), on, t.notch);
      if (strip->ScrollPosition() == stripWas) {
        EXPECT_NE(page->value(), pageWas) << "the notch the strip left scrolled the page";
        break;
      }
      EXPECT_EQ(page->value(), pageBefore);
      ASSERT_LT(++stripMoves, 60);
    }
    EXPECT_GT(stripMoves, 2) << "the strip scrolled";
    EXPECT_EQ(strip->ScrollPosition(), t.stripEnd);
    // Then the page, while the strip stays at its end.
    for (int n = 1; n < t.pageNotches && page->value() != t.pageEnd; ++n) {
      const QRect inSight = InSight(strip);
      ASSERT_FALSE(inSight.isEmpty()) << "the strip scrolled out from under the pointer";
      const int pageWas = page->value();
      testsupport::TurnWheel(&Main(), inSight.center(), t.notch);
      ASSERT_NE(page->value(), pageWas) << "a notch over a strip at its end scrolls the page";
      EXPECT_EQ(strip->ScrollPosition(), t.stripEnd);
    }
    if (t.pageNotches > 2) {
      EXPECT_EQ(page->value(), t.pageEnd);
    }
  }
}

// ウィンドウをドッキングする on a laptop's screen keeps the three windows in
// the view, none over another, with the timeline's tabs and three rows in
// sight; taking them out of the dock again brings each back with its caption
// in the view, laid out for it as before. A screen that holds the docked
// places shows them there.
TEST_F(LayoutTour, DockingAndUndockingKeepEveryWindowInTheViewWithTheTimelinesRowsInSight) {
  korvel::app::CTevoraKorvelView* view = Main().View();
  auto* timeline = Main().findChild<korvel::timeline_ui::CTimelineViewDialog*>();
  ASSERT_NE(timeline, nullptr);
  QAction* dock = Main().MenuAction(ids::kCmdDockWindows);
  ASSERT_NE(dock, nullptr);
  const QSize windowSizes[] = {kLaptopWindows[0], kLaptopWindows[1], QSize(1700, 1200)};
  for (const QSize window : windowSizes) {
    SCOPED_TRACE(testing::Message() << window.width() << " x " << window.height());
    Main().resize(window);
    QApplication::processEvents();
    const bool laptop = window != windowSizes[2];
    const QRect inView = InMain(view->viewport());
    const auto frameOf = [view](EditorWindow w) { return view->EditorFrame(w); };
    const EditorWindow all[] = {EditorWindow::kPreview, EditorWindow::kProperty, EditorWindow::kTimeline};
    std::vector<QRect> before;
    for (EditorWindow w : all) before.push_back(frameOf(w)->geometry());
    // The timeline's tabs and its three rows drawn where the user sees them.
    const auto expectTimelineSeen = [&] {
      CCusCtrlTab* tabs = timeline->TabStrip();
      for (int i = 0; i < tabs->count(); ++i) {
        const QRect tab = InMain(tabs, tabs->tabRect(i));
        EXPECT_TRUE(inView.contains(tab)) << "tab " << i;
        EXPECT_EQ(SeenAt(tab.center()), tabs) << "tab " << i;
      }
      int rows = 0;
      for (auto* row : timeline->findChildren<korvel::timeline_ui::TimelineRowWindow*>()) {
        if (!row->isVisibleTo(timeline)) continue;
        const QRect r = InMain(row);
        const QPoint header(r.left() + 20, r.center().y());
        if (inView.contains(header) && (SeenAt(header) == row || row->isAncestorOf(SeenAt(header)))) ++rows;
      }
      EXPECT_EQ(rows, 3) << "the dance, face and lip rows";
    };

    dock->trigger();
    ASSERT_TRUE(dock->isChecked());
    QApplication::processEvents();
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    for (EditorWindow w : all) {
      EXPECT_TRUE(frameOf(w)->IsDocked());
      EXPECT_TRUE(inView.contains(InMain(frameOf(w)))) << "window " << int(w) << " whole in the view";
    }
    if (laptop) {
      for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
          EXPECT_FALSE(frameOf(all[i])->geometry().intersects(frameOf(all[j])->geometry())) << i << " over " << j;
    } else {
      EXPECT_EQ(frameOf(EditorWindow::kPreview)->pos(), QPoint(0, 0));
      EXPECT_EQ(frameOf(EditorWindow::kProperty)->pos(), QPoint(755, 0));
      EXPECT_EQ(frameOf(EditorWindow::kTimeline)->pos(), QPoint(0, 557));
    }
    expectTimelineSeen();

    dock->trigger();
    ASSERT_FALSE(dock->isChecked());
    QApplication::processEvents();
    for (size_t i = 0; i < 3; ++i) {
      korvel::app::EditorWindowFrame* frame = frameOf(all[i]);
      EXPECT_FALSE(frame->IsDocked());
      EXPECT_TRUE(inView.contains(InMain(frame->Caption()))) << "window " << i << "'s caption in the view";
      EXPECT_EQ(frame->geometry(), before[i]) << "window " << i << " back where it stood";
    }
    expectTimelineSeen();
  }
}

// Windows the user left arranged on a laptop's screen (the placement stored
// is where they stood): the next start shows the preview whole in its low
// window, its buttons beside the picture and its seek bar under it, where the
// preview made its window as high as picture and buttons one above the other
// and the timeline window covered the buttons.
TEST(LaptopStart, APreviewPlacedLowerThanItsPictureOverItsButtonsShowsWholeInItsWindow) {
  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
  const struct {
    const char* name;
    uint32_t value;
  } stored[] = {{"SubWnd0X", 0},   {"SubWnd0Y", 0},   {"SubWnd0W", 752},  {"SubWnd0H", 292},
                {"SubWnd1X", 752}, {"SubWnd1Y", 0},   {"SubWnd1W", 518},  {"SubWnd1H", 292},
                {"SubWnd2X", 0},   {"SubWnd2Y", 292}, {"SubWnd2W", 1270}, {"SubWnd2H", 299}};
  for (const auto& v : stored) WriteRegDword(korvel::shell::kEditorKeyPath, v.name, v.value);
  korvel::app::QtShellWindows windows;
  std::unique_ptr<CTevoraKorvelApp> app = korvel::app::testing::StartKorvelWithoutContent(windows);
  korvel::app::KorvelMainWindow& main = *windows.MainWindow();
  main.resize(kLaptopWindows[1]);
  main.show();
  QApplication::processEvents();
  korvel::app::EditorWindowFrame* frame = main.View()->EditorFrame(EditorWindow::kPreview);
  auto* preview = main.findChild<korvel::timeline_ui::CPreviewDialog*>();
  ASSERT_TRUE(frame && preview);
  EXPECT_FALSE(main.View()->LaysOutForView());
  EXPECT_EQ(frame->geometry(), QRect(0, 0, 752, 292)) << "the window where the user left it";
  const QRect inFrame(preview->mapTo(frame, QPoint(0, 0)), preview->size());
  EXPECT_TRUE(frame->rect().contains(inFrame)) << inFrame.height() << " in " << frame->height();
  const QRect seek(preview->SeekBar()->mapTo(frame, QPoint(0, 0)), preview->SeekBar()->size());
  EXPECT_TRUE(frame->rect().contains(seek));
  EXPECT_FALSE(frame->geometry().intersects(main.View()->EditorFrame(EditorWindow::kTimeline)->geometry()));
  windows.DestroyMainWindow();
  app->ExitInstance();
}

}  // namespace
