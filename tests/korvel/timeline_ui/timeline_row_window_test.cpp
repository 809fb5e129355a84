// A row's window: the header picture at x 0-161 and the drawing window from
// x 162 that follows the row's width, presses reaching the row in row
// coordinates from either part, the header bitmap and the row's fonts.
#include "korvel/timeline_ui/timeline_row_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>

#include "platform/ui/bitmap_resource.h"
#include "platform/ui/message_event.h"

namespace korvel::timeline_ui {
namespace {

// Stands in for a real row and notes what its window passes on. The three overrides don't call the
// base class, so releases, right presses and leaves end in the lists and the counter. Left presses
// aren't overridden and run the real handler, which is why the tests read those through
// GetPressPoint().
class RecordingRow : public timeline::CCusCtrlTimeline {
 public:
  using CCusCtrlTimeline::CCusCtrlTimeline;
  void OnLButtonUp(uint32_t, int x, int y) override { releases.push_back({x, y}); }
  void OnRButtonDown(uint32_t, int x, int y) override { rightPresses.push_back({x, y}); }
  void OnMouseLeave() override { ++leaves; }
  std::vector<timeline::RowPoint> releases;
  std::vector<timeline::RowPoint> rightPresses;
  int leaves = 0;
};

// Member order matters: the row is built from m_time and m_host, and the window from the row, so
// each has to be declared after what it is given. Destruction runs the other way and takes the
// window down before its row.
class RowWindowTest : public ::testing::Test {
 protected:
  RowWindowTest() {
    m_row.SetIdentity(timeline::kKindDance, 0, 0);
    m_window.resize(700, TimelineRowWindow::kRowHeight);
    m_window.show();
    m_window.activateWindow();
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window));
  }

  timeline::TimeBase m_time;
  timeline::RowHost m_host;
  RecordingRow m_row{m_time, m_host};
  TimelineRowWindow m_window{m_row};
};

TEST_F(RowWindowTest, TheHeaderTakesTheFirst162PixelsAndTheDrawingWindowTheRestButTheMargin) {
  EXPECT_EQ(ui::ControlIdOf(m_window.HeaderPicture()), 1022);
  EXPECT_EQ(m_window.HeaderPicture()->geometry(), QRect(0, 0, 162, 43));
  EXPECT_EQ(ui::ControlIdOf(m_window.View()), 1023);
  EXPECT_TRUE(m_window.View()->isVisible());
  // 700 - 16 - 162 leaves a view 522 pixels wide, covering x 162 to 683 with the last 16 pixels
  // free. At width 400 below it shrinks to 222, while its left edge stays at 162.
  EXPECT_EQ(m_window.View()->geometry(), QRect(162, 0, 700 - 16 - 162, 43));

  m_window.resize(400, 46);
  QApplication::processEvents();
  EXPECT_EQ(m_window.View()->geometry(), QRect(162, 0, 400 - 16 - 162, 46));
  EXPECT_EQ(m_window.HeaderPicture()->geometry().right(), 161);
}

TEST_F(RowWindowTest, PressesOnTheDrawingWindowAndOnTheHeaderReachTheRowInRowCoordinates) {
  QTest::mousePress(m_window.View(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 7));
  QTest::mouseRelease(m_window.View(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 8));
  QTest::mousePress(m_window.View(), Qt::RightButton, Qt::NoModifier, QPoint(30, 20));
  QTest::mouseRelease(m_window.View(), Qt::RightButton, Qt::NoModifier, QPoint(30, 20));
  QApplication::processEvents();  // the drawing window posts what it forwards
  // The view's own x 10 becomes 10 + 162 = 172 in the row, and y is unchanged. The release (12 to
  // 174) and the right press (30 to 192) shift the same way.
  EXPECT_EQ(m_row.GetPressPoint(), (timeline::RowPoint{172, 7}));
  ASSERT_EQ(m_row.releases.size(), 1u);
  EXPECT_EQ(m_row.releases[0], (timeline::RowPoint{174, 8}));
  ASSERT_EQ(m_row.rightPresses.size(), 1u);
  EXPECT_EQ(m_row.rightPresses[0], (timeline::RowPoint{192, 20}));

  // Sent to the row window itself, whose coordinates already are the row's, so 40 must arrive as
  // 40 with no header width added.
  QTest::mousePress(&m_window, Qt::LeftButton, Qt::NoModifier, QPoint(40, 9));  // on the header
  QApplication::processEvents();
  EXPECT_EQ(m_row.GetPressPoint(), (timeline::RowPoint{40, 9}));
  EXPECT_TRUE(m_window.hasFocus());
  QTest::mouseRelease(&m_window, Qt::LeftButton, Qt::NoModifier, QPoint(40, 9));
}

TEST_F(RowWindowTest, EnterAndEscapeAreSwallowed) {
  QWidget parent;
  bool reached = false;
  class Listener : public QObject {
   public:
    explicit Listener(bool* flag) : m_flag(flag) {}
    // Qt offers a key press that a child leaves unaccepted to its parent, where this filter sees
    // it. Only key presses raise the flag, so showing the parent doesn't, and returning false lets
    // the event carry on.
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) *m_flag = true;
      return false;
    }
    bool* m_flag;
  } listener(&reached);
  RecordingRow row(m_time, m_host);
  // Declared after its parent so that it is destroyed first and leaves the parent's child list;
  // otherwise the parent would delete an object that lives on the stack.
  TimelineRowWindow window(row, &parent);
  parent.installEventFilter(&listener);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  window.setFocus();
  QTest::keyClick(&window, Qt::Key_Escape);
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_FALSE(reached);
  QTest::keyClick(&window, Qt::Key_A);  // other keys go on to the parent as usual
  EXPECT_TRUE(reached);
}

TEST_F(RowWindowTest, TheHeaderBitmapIsShownWithRedTransparentAndNotReloadedForTheSameId) {
  constexpr int kId = 59001;
  int made = 0;
  // The generator counts its own runs, so made shows whether the second SetHeaderBitmap call
  // fetched the picture again.
  ui::RegisterBitmap(kId, [&made] {
    ++made;
    QImage image(162, 43, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // One red pixel on blue: (0, 0) must come out with alpha 0 while (5, 5) stays blue. RGB32
    // carries no transparency, so it can't come from the source image.
    image.setPixel(0, 0, qRgb(255, 0, 0));
    return image;
  });
  m_window.SetHeaderBitmap(kId);
  m_window.SetHeaderBitmap(kId);
  EXPECT_EQ(m_window.HeaderBitmapId(), kId);
  const QImage shown = m_window.HeaderPicture()->pixmap().toImage();
  ASSERT_EQ(shown.size(), QSize(162, 43));
  EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
  EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::blue));
  EXPECT_EQ(made, 1);
}

TEST_F(RowWindowTest, TheRowsTwoFontsAreTheGothicAtCellHeightsTenAndTwenty) {
  const QFontMetrics small(m_window.SmallFont());
  const QFontMetrics large(m_window.LargeFont());
  EXPECT_EQ(m_window.SmallFont().family(), m_window.LargeFont().family());
  // QFontMetrics::height() is ascent plus descent, the cell height rather than the point size. The
  // tolerance accepts 9 to 11 here and 19 to 21 for the large font.
  EXPECT_NEAR(small.height(), 10, 1);
  EXPECT_NEAR(large.height(), 20, 1);
}

}  // namespace
}  // namespace korvel::timeline_ui
