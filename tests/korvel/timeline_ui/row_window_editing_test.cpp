// A row's window edited with the real mouse and keyboard: a drag of a
// selected item is one move step, an edge drag shows the left-right arrow
// and is one change step, and while the row has the focus the main window's
// Left and Right still step the position (Shift and Ctrl stop at the row).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QStatusTipEvent>
#include <QStringList>
#include <QTest>

#include "korvel/timeline_ui/row_editing_hint.h"
#include "korvel/timeline_ui/timeline_row_window.h"
#include "tests/korvel/timeline/rows/row_edit_fixture.h"

namespace korvel::timeline_ui {
namespace {

using timeline::DragItem;
using timeline::testing::X;

// The window around the row, with the main window's two step keys.
class HostWindow : public QWidget {
 public:
  HostWindow() {
    for (auto [key, counter] : {std::pair{Qt::Key_Left, &back}, std::pair{Qt::Key_Right, &forward}}) {
      auto* action = new QAction(this);
      action->setShortcut(QKeySequence(key));
      action->setShortcutContext(Qt::WindowShortcut);
      connect(action, &QAction::triggered, this, [counter] { ++*counter; });
      addAction(action);
    }
  }
  int back = 0;
  int forward = 0;
  int keysReachingHost = 0;
  QStringList statusTips;  // what reached the window for its status bar

 protected:
  void keyPressEvent(QKeyEvent*) override { ++keysReachingHost; }
  bool event(QEvent* event) override {
    if (event->type() == QEvent::StatusTip) statusTips << static_cast<QStatusTipEvent*>(event)->tip();
    return QWidget::event(event);
  }
};

class RowWindowEditingTest : public timeline::testing::RowEditTest {
 protected:
  RowWindowEditingTest() {
    m_host.resize(900, 60);
    m_window = new TimelineRowWindow(DanceRow(), &m_host);
    m_window->setGeometry(0, 0, 900, TimelineRowWindow::kRowHeight);
    m_host.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_host));
    m_window->RenderRowImage(0);
  }
  // A point of the drawing window at a tick.
  static QPoint ViewPoint(int tick) { return QPoint(X(tick) - TimelineRowWindow::kHeaderWidth, 20); }

  HostWindow m_host;
  TimelineRowWindow* m_window = nullptr;
};

TEST_F(RowWindowEditingTest, DraggingASelectedItemWithTheMouseIsOneMoveStep) {
  DragItem* item = Put(DanceRow(), 20);
  item->m_Selected = 1;
  QWidget* view = m_window->View();
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, ViewPoint(30));
  QApplication::processEvents();
  EXPECT_TRUE(m_window->IsAutoScrolling()) << "the press starts the auto-scroll timer";
  QTest::mouseMove(view, ViewPoint(40));
  QApplication::processEvents();
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, ViewPoint(40));
  QApplication::processEvents();

  EXPECT_EQ(item->m_Start, 28);  // 10 ticks of travel, rounded down to frames
  EXPECT_FALSE(m_window->IsAutoScrolling());
  ASSERT_EQ(m_edit.history.steps.size(), 1u);
  EXPECT_EQ(m_edit.history.steps[0].opCode, timeline::op_code::kItemMove);
  ASSERT_FALSE(m_edit.history.steps[0].lists[0].empty());
  EXPECT_EQ(m_edit.history.steps[0].lists[0][0].pointer, item);
}

TEST_F(RowWindowEditingTest, AnItemEdgeShowsTheArrowAndDraggingItIsOneChangeStep) {
  DragItem* item = Put(DanceRow(), 20);
  QWidget* view = m_window->View();
  QTest::mouseMove(view, ViewPoint(59));
  QApplication::processEvents();
  EXPECT_EQ(view->cursor().shape(), Qt::SizeHorCursor);
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, ViewPoint(59));
  QApplication::processEvents();
  QTest::mouseMove(view, ViewPoint(100));
  QApplication::processEvents();
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, ViewPoint(100));
  QApplication::processEvents();

  EXPECT_FLOAT_EQ(item->m_Speed, 2.0f);
  EXPECT_NE(view->cursor().shape(), Qt::SizeHorCursor);
  ASSERT_EQ(m_edit.history.steps.size(), 1u);
  EXPECT_EQ(m_edit.history.steps[0].opCode, timeline::op_code::kItemChange);
}

TEST_F(RowWindowEditingTest, LeftAndRightStepThePositionWhileTheRowHasTheFocusAndCtrlShiftStopThere) {
  QTest::mouseClick(m_window->View(), Qt::LeftButton, Qt::NoModifier, ViewPoint(5));
  QApplication::processEvents();
  m_window->setFocus();
  ASSERT_TRUE(m_window->hasFocus());
  QTest::keyClick(m_window, Qt::Key_Left);
  QTest::keyClick(m_window, Qt::Key_Right);
  QTest::keyClick(m_window, Qt::Key_Right);
  EXPECT_EQ(m_host.back, 1);
  EXPECT_EQ(m_host.forward, 2);

  QTest::keyPress(m_window, Qt::Key_Control);
  QTest::keyPress(m_window, Qt::Key_Shift);
  EXPECT_EQ(m_host.keysReachingHost, 0);
  QTest::keyClick(m_window, Qt::Key_A);
  EXPECT_EQ(m_host.keysReachingHost, 1) << "other keys go on as before";
}

// The status bar names what the mouse will do where the row's rules are easy
// to miss: an item's edge, a drag from an unselected item that marks a range
// instead of moving it, and the marked range that trimming cuts to. The edits
// themselves are those of the row.
TEST_F(RowWindowEditingTest, TheStatusBarHintsAtTheEdgeTheRangeDragAndTheMarkedRange) {
  DragItem* item = Put(DanceRow(), 20);
  QWidget* view = m_window->View();
  const auto last = [&] { return m_host.statusTips.isEmpty() ? QStringLiteral("(none)") : m_host.statusTips.last(); };
  QTest::mouseMove(view, ViewPoint(59));
  QApplication::processEvents();
  EXPECT_EQ(last(), QString::fromUtf8(RowHintText(RowHint::kEdge)));
  QTest::mouseMove(view, ViewPoint(30));
  QApplication::processEvents();
  EXPECT_EQ(last(), QString()) << "away from the edge the hint goes";

  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, ViewPoint(30));
  QTest::mouseMove(view, ViewPoint(45));
  QApplication::processEvents();
  EXPECT_EQ(last(), QString::fromUtf8(RowHintText(RowHint::kRangeSweep)));
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, ViewPoint(45));
  QApplication::processEvents();
  EXPECT_EQ(last(), QString::fromUtf8(RowHintText(RowHint::kRangeMarked)));
  EXPECT_EQ(item->m_Start, 20) << "the drag marked a range and moved nothing";
  EXPECT_TRUE(m_edit.history.steps.empty());
  const int tips = m_host.statusTips.size();
  QTest::mouseMove(view, ViewPoint(50));
  QApplication::processEvents();
  EXPECT_EQ(m_host.statusTips.size(), tips) << "a hint already shown is not sent again";
}

}  // namespace
}  // namespace korvel::timeline_ui
