// The owner-drawn tab control: flat strip, body and lines with or without
// pictures, the current tab's picture set, presses passed to the parent, and
// the timeline window's tab menu.
#include "korvel/controls/owner_drawn_tab.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>

#include "korvel/controls/timeline_tab_host.h"
#include "platform/ui/bitmap_resource.h"
#include "tests/korvel/controls/message_recorder.h"

using testsupport::MessageRecorder;

namespace {

// Being a TimelineTabHost as well as a recorder makes this the kind of parent under which the tab
// offers its menu; TabUnderPage uses the bare recorder for contrast.
class TimelineWindow : public MessageRecorder, public TimelineTabHost {
 public:
  // Keeps every call in order, so a test can tell one call from none or from a repeated one.
  void ShowTimelinePanel(int index) override { shownPanels.push_back(index); }
  std::vector<int> shownPanels;
};

// Forces the alpha byte to 0xFF, so a comparison with a 0xFFrrggbb value depends on the colour
// alone.
QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000u; }

// A tab picture: one colour on a white (transparent) border.
QImage TabPicture(QColor color) {
  QImage image(40, 24, QImage::Format_RGB32);
  image.fill(Qt::white);
  // The colour covers x 4 to 35 and y 2 to 21. Drawn 2 pixels left of its tab, the picture has its
  // first coloured column at 4 - 2 = 2 inside the tab, which the picture test relies on.
  for (int y = 2; y < 22; ++y) {
    for (int x = 4; x < 36; ++x) image.setPixelColor(x, y, color);
  }
  return image;
}

// Runs `inspect` on the popup menu once it is open, then closes it (or lets
// `inspect` trigger an entry).
void WhenMenuOpens(std::function<void(QMenu*)> inspect, bool* opened) {
  *opened = false;
  // Call this before the click: the tests read *opened as soon as the click returns, so the timer
  // has to fire while the menu is still open. The timer has no parent and deletes itself on both
  // ways out.
  auto* timer = new QTimer;
  timer->setInterval(10);
  int tries = 0;
  // The captures are copies because the ticks come after this function has returned; mutable lets
  // the copied tries count from tick to tick.
  QObject::connect(timer, &QTimer::timeout, [=]() mutable {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      *opened = true;
      // Stopped before inspect runs, so that a tick during inspect cannot handle the same menu
      // twice. deleteLater is needed because the timer is the sender of the signal being handled.
      timer->stop();
      timer->deleteLater();
      inspect(menu);
      // Triggering an entry may already have closed the menu; otherwise it is closed here, without
      // a choice.
      if (menu->isVisible()) menu->close();
    } else if (++tries > 100) {
      // The 101st tick without a popup gives up, after about a second at 10 ms a tick, and *opened
      // stays false.
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
}

// The parent's type is the parameter because the tab behaves differently by the window it sits in.
template <class Parent>
class TabTest : public ::testing::Test {
 protected:
  TabTest() {
    m_parent.resize(300, 160);
    m_tab = new CCusCtrlTab(&m_parent);
    m_tab->addTab(QStringLiteral("A"));
    m_tab->addTab(QStringLiteral("B"));
    m_tab->setGeometry(0, 0, 240, 120);
    m_parent.show();
    m_parent.activateWindow();
    // EXPECT and not ASSERT: a fatal assertion returns from the function with a value, which a
    // constructor does not allow.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_parent));
  }
  QImage Shot() { return m_tab->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // A right click through the window, as the platform delivers it (the
  // context menu request comes with the press).
  void RightClick(QPoint at) {
    // The click goes to the top-level window, so the tab's point is first mapped into the parent's
    // coordinates.
    QTest::mouseClick(m_parent.windowHandle(), Qt::RightButton, Qt::NoModifier, m_tab->mapTo(&m_parent, at));
  }
  // QRect::bottom() is the last row inside the rectangle, so one more gives the first row below
  // the tabs.
  int TabsBottom() const { return m_tab->tabRect(1).bottom() + 1; }

  Parent m_parent;
  CCusCtrlTab* m_tab = nullptr;
};

using TabUnderTimeline = TabTest<TimelineWindow>;
using TabUnderPage = TabTest<MessageRecorder>;

TEST_F(TabUnderTimeline, without_pictures_paints_the_strip_the_body_and_its_lines) {
  // Halfway between b and the control's height of 120 is well inside the body, whatever tab height
  // the style gives: b = 24 would sample row 72.
  const int b = TabsBottom();
  QImage shot = Shot();
  EXPECT_EQ(At(shot, 230, 2), 0xFFFFFFFFu);         // the strip beside the tabs
  EXPECT_EQ(At(shot, 120, (b + 120) / 2), 0xFFC0C0C0u);  // the body
  EXPECT_EQ(At(shot, 120, b + 1), 0xFFFFFFFFu);     // the line under the tabs
  EXPECT_EQ(At(shot, 0, b + 20), 0xFFFFFFFFu);      // left edge
  EXPECT_EQ(At(shot, 239, b + 20), 0xFFFFFFFFu);    // right edge
  EXPECT_EQ(At(shot, 120, 119), 0xFFFFFFFFu);       // bottom

  m_tab->SetBodyColor(0, 0, 128);
  shot = Shot();
  EXPECT_EQ(At(shot, 120, (b + 120) / 2), 0xFF000080u);
  // A COLORREF keeps blue in the high byte (0x00BBGGRR), so blue 128 reads 0x800000 here but
  // 0xFF000080 in the image above.
  EXPECT_EQ(m_tab->BodyColor(), 0x800000u);          // a COLORREF
  EXPECT_EQ(At(shot, 0, b + 20), 0xFFFFFFFFu);
}

TEST_F(TabUnderTimeline, the_current_tab_shows_the_selected_picture_and_the_others_the_unselected) {
  // Each set has its own colours, and the selected and unselected sets differ by entry too, so a
  // wrong set or a wrong index shows up as a wrong pixel. Grey from the first set should not
  // appear at the sampled points.
  ui::RegisterBitmap(94001, [] { return TabPicture(Qt::gray); });
  ui::RegisterBitmap(94002, [] { return TabPicture(Qt::gray); });
  ui::RegisterBitmap(94011, [] { return TabPicture(Qt::red); });
  ui::RegisterBitmap(94012, [] { return TabPicture(Qt::darkRed); });
  ui::RegisterBitmap(94021, [] { return TabPicture(Qt::blue); });
  ui::RegisterBitmap(94022, [] { return TabPicture(Qt::darkBlue); });
  const int tabIds[] = {94001, 94002}, selectedIds[] = {94011, 94012}, otherIds[] = {94021, 94022};
  m_tab->SetTabImages(40, 24, 2, tabIds);
  m_tab->SetSelectedImages(40, 24, 2, selectedIds);
  m_tab->SetUnselectedImages(40, 24, 2, otherIds);
  EXPECT_EQ(m_tab->TabCount(), 2);
  // The tabs take the size of their pictures, which the fixed offsets below depend on.
  ASSERT_EQ(m_tab->tabRect(0).size(), QSize(40, 24));
  const QRect first = m_tab->tabRect(0), second = m_tab->tabRect(1);

  QImage shot = Shot();
  EXPECT_EQ(At(shot, first.left() + 10, first.top() + 10), 0xFFFF0000u);
  EXPECT_EQ(At(shot, second.left() + 10, second.top() + 10), QColor(Qt::darkBlue).rgb());
  // Pictures sit 2 pixels left of their tab: the coloured part starts at +2.
  EXPECT_EQ(At(shot, second.left() + 2, second.top() + 10), QColor(Qt::darkBlue).rgb());
  // This is column 3 of the picture, still its white border, so the white strip is seen.
  EXPECT_EQ(At(shot, second.left() + 1, second.top() + 10), 0xFFFFFFFFu);

  // Both tabs must change picture: tab 0 falls back to entry 0 of the unselected set and tab 1
  // takes entry 1 of the selected set.
  m_tab->setCurrentIndex(1);
  shot = Shot();
  EXPECT_EQ(At(shot, first.left() + 10, first.top() + 10), 0xFF0000FFu);
  EXPECT_EQ(At(shot, second.left() + 10, second.top() + 10), QColor(Qt::darkRed).rgb());
}

TEST_F(TabUnderTimeline, presses_are_passed_to_the_parent_with_their_flags_and_position) {
  QTest::mouseClick(m_tab, Qt::LeftButton, Qt::ShiftModifier, QPoint(200, 60));
  // The press is posted to the parent, so it is not recorded until the queue is delivered.
  m_parent.Flush();
  const auto downs = m_parent.Of(ui::msg::kLButtonDown);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(ui::LParamX(downs[0].lParam), 200);
  EXPECT_EQ(ui::LParamY(downs[0].lParam), 60);
  // The flags include the button that is going down, not just the modifier.
  EXPECT_EQ(downs[0].wParam, ui::mk::kLButton | ui::mk::kShift);
  // The left press is still the tab control's own: it changes the tab.
  QTest::mouseClick(m_tab, Qt::LeftButton, Qt::NoModifier, m_tab->tabRect(1).center());
  EXPECT_EQ(m_tab->currentIndex(), 1);
}

TEST_F(TabUnderTimeline, a_right_click_outside_every_tab_opens_the_menu_and_keeps_the_panel) {
  bool opened = false;
  QStringList entries;
  WhenMenuOpens(
      [&](QMenu* menu) {
        for (QAction* a : menu->actions()) entries << a->text();
      },
      &opened);
  RightClick(QPoint(200, 80));
  ASSERT_TRUE(opened);
  EXPECT_EQ(entries, (QStringList{QStringLiteral("全てのタイムラインを無効化"),
                                  QStringLiteral("全てのタイムラインを有効化")}));
  // Without a tab under the pointer there is no index to show, so the host must not be called at
  // all.
  EXPECT_TRUE(m_parent.shownPanels.empty());
  m_parent.Flush();
  EXPECT_EQ(m_parent.Of(ui::msg::kRButtonDown).size(), 1u);
  EXPECT_TRUE(m_parent.Of(ui::msg::kCommand).empty());  // closed without a choice
}

TEST_F(TabUnderTimeline, a_right_click_on_a_tab_shows_its_panel_and_the_choice_goes_to_the_parent) {
  bool opened = false;
  WhenMenuOpens(
      [](QMenu* menu) {
        for (QAction* a : menu->actions()) {
          // The entry is found by the command number in its data, not by its text; the same number
          // must come back as wParam of the command message.
          if (a->data().toInt() == 33041) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
          }
        }
      },
      &opened);
  RightClick(m_tab->tabRect(1).center());
  ASSERT_TRUE(opened);
  EXPECT_EQ(m_parent.shownPanels, std::vector<int>{1});
  // No Flush() here: the command is expected to have reached the parent by the time RightClick
  // returns.
  const auto commands = m_parent.Of(ui::msg::kCommand);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, 33041u);
}

TEST_F(TabUnderPage, offers_no_menu_outside_the_timeline_window) {
  bool opened = false;
  WhenMenuOpens([](QMenu*) {}, &opened);
  RightClick(m_tab->tabRect(0).center());
  // Leaves the 10 ms timer several ticks to notice a menu that opens late, so that opened staying
  // false means something.
  QTest::qWait(50);
  EXPECT_FALSE(opened);
  m_parent.Flush();
  EXPECT_EQ(m_parent.Of(ui::msg::kRButtonDown).size(), 1u);
}

}  // namespace
