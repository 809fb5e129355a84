// The history list window: rows added, cut and selected by the history,
// a click on a row or a selection key posting the jump to the top-level
// window, and a click below the rows selecting the current row again
// without a request.
#include "korvel/timeline_ui/undo_manage_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include "korvel/shell/frame_ids.h"
#include "platform/ui/message_event.h"

namespace korvel::timeline_ui {
namespace {

// The top-level window that receives the jump requests.
class FrameStandIn : public QWidget {
 public:
  int jumps = 0;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == ui::WindowMessageEvent::Type() &&
        static_cast<ui::WindowMessageEvent*>(e)->Message() == static_cast<uint32_t>(korvel::shell::Bus::kHistoryJump)) {
      ++jumps;
      return true;
    }
    return QWidget::event(e);
  }
};

class UndoManageDialogTest : public ::testing::Test {
 protected:
  UndoManageDialogTest() {
    m_frame.resize(500, 400);
    m_history = new CUndoManageDialog(&m_frame);
    m_history->setGeometry(0, 0, 400, 300);
    for (int i = 1; i <= 3; ++i) m_history->AddHistoryEntry("アイテム追加", "ダンス" + std::to_string(i), i);
    m_frame.show();
    QApplication::processEvents();
  }
  QPoint RowCentre(int row) const {
    return m_history->List()->visualItemRect(m_history->List()->topLevelItem(row)).center();
  }
  void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(m_history->List()->viewport(), button, Qt::NoModifier, at);
    // The click's answer and the request it posts come from the event loop.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  FrameStandIn m_frame;
  CUndoManageDialog* m_history;
};

TEST_F(UndoManageDialogTest, TheListShowsTheRowsWithTheLastAddedSelectedInsideTheMargins) {
  QTreeWidget* list = m_history->List();
  EXPECT_EQ(list->headerItem()->text(0), QString::fromUtf8("操作"));
  EXPECT_EQ(list->headerItem()->text(1), QString::fromUtf8("内容"));
  EXPECT_EQ(list->topLevelItemCount(), 4);
  EXPECT_EQ(list->topLevelItem(0)->text(0), QString::fromUtf8("新規作成"));
  EXPECT_EQ(list->topLevelItem(2)->text(1), QString::fromUtf8("ダンス2"));
  EXPECT_EQ(m_history->SelectedRow(), 3);
  EXPECT_EQ(list->geometry(), QRect(QPoint(20, 20), QPoint(400 - 31, 300 - 61)));
}

TEST_F(UndoManageDialogTest, AnEntryInsideTheListReplacesTheRedoRowsAndTakesThePendingCaption) {
  m_history->SelectHistoryRow(1);
  m_history->SetPendingOperationName("フェードON");
  m_history->AddHistoryEntry("アイテム変更", "カメラ", 2);
  QTreeWidget* list = m_history->List();
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(2)->text(0), QString::fromUtf8("フェードON"));
  EXPECT_EQ(m_history->SelectedRow(), 2);
  EXPECT_EQ(list->selectedItems().size(), 1);
  m_history->SelectHistoryRow(3);
  EXPECT_EQ(m_history->SelectedRow(), 2) << "a row equal to the row count changes nothing";
  m_history->TruncateHistory(1);
  EXPECT_EQ(list->topLevelItemCount(), 1);
}

// The oldest step dropped: its row leaves the list and the current row stays selected.
TEST_F(UndoManageDialogTest, ARemovedRowLeavesTheListWithTheCurrentRowStillSelected) {
  m_history->RemoveHistoryRow(1);
  QTreeWidget* list = m_history->List();
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(0)->text(0), QString::fromUtf8("新規作成"));
  EXPECT_EQ(list->topLevelItem(1)->text(1), QString::fromUtf8("ダンス2"));
  EXPECT_EQ(m_history->SelectedRow(), 2);
  m_history->RemoveHistoryRow(7);
  EXPECT_EQ(list->topLevelItemCount(), 3) << "a row outside the list changes nothing";
}

TEST_F(UndoManageDialogTest, AClickOnARowPostsTheJumpAndAClickBelowTheRowsReselectsTheCurrentOne) {
  Click(RowCentre(1));
  EXPECT_EQ(m_history->SelectedRow(), 1);
  EXPECT_EQ(m_frame.jumps, 1);
  // The history has not stepped: its current row is still the last one.
  Click(QPoint(10, m_history->List()->viewport()->height() - 5));
  EXPECT_EQ(m_history->SelectedRow(), 3);
  EXPECT_EQ(m_frame.jumps, 1);
  Click(RowCentre(2), Qt::RightButton);
  EXPECT_EQ(m_frame.jumps, 1) << "a right click asks for nothing";
}

TEST_F(UndoManageDialogTest, SelectionKeysPostTheJumpAfterTheSelectionMoved) {
  struct Case {
    Qt::Key key;
    int row;
    bool jump;
  };
  m_history->List()->setFocus();
  int jumps = 0;
  for (const Case c : {Case{Qt::Key_Up, 2, true}, Case{Qt::Key_Home, 0, true}, Case{Qt::Key_Down, 1, true},
                       Case{Qt::Key_End, 3, true}, Case{Qt::Key_Left, 3, false}, Case{Qt::Key_Return, 3, false}}) {
    QTest::keyClick(m_history->List(), c.key);
    QApplication::processEvents();
    jumps += c.jump ? 1 : 0;
    EXPECT_EQ(m_history->SelectedRow(), c.row) << c.key;
    EXPECT_EQ(m_frame.jumps, jumps) << c.key;
  }
  EXPECT_TRUE(m_history->isVisible()) << "Enter does not close the window";
}

}  // namespace
}  // namespace korvel::timeline_ui
