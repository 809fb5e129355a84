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

#include "korvel/app/editor_window_frame.h"
#include "korvel/app/korvel_view.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/tabs/project/initial_position_presets.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs_ui/project/init_pos_dialog.h"
#include "korvel/tabs_ui/project/property_tab.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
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

}  // namespace
