// The row context menu on real row windows: a right click on a dance row opens
// its popup with the entries the row's state allows, and the chosen entry
// runs; a range swept from row 0 of a panel down into row 2 takes rows 1 and
// 2 along, and row 3 not.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "korvel/timeline/commands/item_commands.h"
#include "korvel/timeline/commands/item_menu_state.h"
#include "korvel/timeline_ui/all_speed_change_dialog.h"
#include "korvel/timeline_ui/item_context_menu.h"
#include "korvel/timeline_ui/row_editing_hint.h"
#include "korvel/timeline_ui/timeline_panel_window.h"
#include "tests/korvel/timeline/commands/item_menu_fixture.h"
#include "tests/korvel/timeline/rows/row_edit_fixture.h"

namespace korvel::timeline_ui {
namespace {

using timeline::testing::X;

// Builds panel windows for panel 0 and the effect panel over one shared row-window set and one
// host, then sends Qt mouse events to a row's view and reads the outcome from the model, its drag
// states and its edit history. The menu test replaces the edit's openMenu callback, so a right
// click travels through the row window into the real popup and back to the command that is run.
// Popups and dialogs block while open, so whatever answers them is queued on a zero timer before
// the blocking call. The speed dialog and the prompt tests need no fixture and build their widgets
// directly.
class ItemMenuWindowTest : public timeline::testing::RowEditTest {
 protected:
  ItemMenuWindowTest() {
    for (int i = 0; i < 3; ++i) m_model.Effect().AddLine();
    m_host.resize(900, 300);
    // The order fixes the indexes the tests use: m_windows[0] is panel 0, m_windows[1] the effect
    // panel.
    for (int panel : {0, timeline::panel::kEffect}) {
      auto window = std::make_unique<TimelinePanelWindow>(*m_model.GetTimelinePanel(panel), m_rows, &m_host);
      window->setGeometry(0, 0, 900, 250);
      m_windows.push_back(std::move(window));
    }
    // Both windows cover the same rectangle, so only one may be visible at a time. The effect
    // panel is the one left showing, and a test that needs panel 0 swaps them.
    m_windows[0]->hide();
    m_host.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_host));
  }
  // A point of a row's drawing window at a tick (y inside the row unless given).
  static QPoint ViewPoint(int tick, int y = 20) { return QPoint(X(tick) - TimelineRowWindow::kHeaderWidth, y); }
  // Find's result is dereferenced unchecked, so the row must already have its window in m_rows.
  QWidget* ViewOf(timeline::CCusCtrlTimeline& row) { return m_rows.Find(&row)->View(); }

  timeline::testing::ScriptedMenuPort m_port{m_model};
  RowWindowSet m_rows;
  QWidget m_host;
  // Declared last and so destroyed first: the panel windows leave m_host before it goes, where a
  // host destroyed earlier would delete its children and leave these pointers to delete them
  // again.
  std::vector<std::unique_ptr<TimelinePanelWindow>> m_windows;
};

TEST_F(ItemMenuWindowTest, ARightClickOnADanceRowOpensItsPopupAndTheChosenEntryRuns) {
  m_windows[1]->hide();
  m_windows[0]->show();
  QApplication::processEvents();
  // The click at tick 110 falls past the second item's start at 100, so after the deletion the one
  // item left must be the one starting at 0.
  Put(DanceRow(), 0);
  Put(DanceRow(), 100);
  QStringList shown;
  // Each flag starts at the opposite of what is expected below, so the checks fail if the timer's
  // lambda never gets to the popup.
  bool deleteEnabled = false;
  bool trimmingPopup = true;
  QString trimTip;
  bool trimEnabled = true, tipsShown = false;
  m_edit.openMenu = [&](timeline::CCusCtrlTimeline& row, timeline::RowPoint screen) {
    // The callback delivers screen coordinates, while TimelineContextMenu is given them relative
    // to the row's window.
    const QPoint client = m_rows.Find(&row)->mapFromGlobal(QPoint(screen.x, screen.y));
    const timeline::ItemMenuState state = timeline::TimelineContextMenu(row, {client.x(), client.y()}, m_port);
    // Queued before TrackItemMenu, which holds this thread until the popup closes; the lambda runs
    // inside that wait, so its captured references are still alive.
    QTimer::singleShot(0, [&] {
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(popup, nullptr);
      for (QAction* action : popup->actions()) shown << action->text();
      QAction* remove = popup->findChild<QAction*>(QStringLiteral("Command32840"));
      ASSERT_NE(remove, nullptr);
      deleteEnabled = remove->isEnabled();
      trimmingPopup = popup->findChild<QMenu*>(QStringLiteral("Popup16112")) != nullptr;
      if (QAction* trim = popup->findChild<QAction*>(QStringLiteral("Command33175"))) {
        trimEnabled = trim->isEnabled();
        trimTip = trim->toolTip();
        tipsShown = popup->toolTipsVisible();
      }
      // Return triggers the menu's active action, so the entry has to be made active first.
      popup->setActiveAction(remove);
      QTest::keyClick(popup, Qt::Key_Return);
    });
    const int command = TrackItemMenu(state, QPoint(screen.x, screen.y), m_rows.Find(&row));
    // Zero means that no entry was chosen, and nothing is run.
    if (command != 0) timeline::RunItemMenuCommand(row, command, m_port);
  };
  QTest::mouseClick(ViewOf(DanceRow()), Qt::RightButton, Qt::NoModifier, ViewPoint(110));
  QApplication::processEvents();

  EXPECT_EQ(shown.first(), QStringLiteral("補間(&C)"));
  EXPECT_TRUE(shown.contains(QStringLiteral("プロパティ")));
  EXPECT_TRUE(deleteEnabled) << "the click selected the item under it";
  EXPECT_FALSE(trimmingPopup) << "without a range the trimming popup is removed";
  // The grayed plain entry says how trimming becomes available.
  EXPECT_FALSE(trimEnabled);
  EXPECT_EQ(trimTip, QString::fromUtf8(kTrimUnavailableTipUtf8));
  EXPECT_TRUE(tipsShown);
  ASSERT_EQ(DanceRow().GetItemCount(), 1) << "削除(&D) deleted the clicked item";
  EXPECT_EQ(DanceRow().TimelineItemAt(0)->m_Start, 0);
  ASSERT_FALSE(m_edit.history.steps.empty());
  EXPECT_EQ(m_edit.history.steps.back().opCode, timeline::op_code::kItemDelete);
}

TEST_F(ItemMenuWindowTest, ARangeSweptFromRowZeroIntoRowTwoTakesRowsOneAndTwoAlong) {
  timeline::CCusCtrlTimeline& row0 = *m_model.Effect().GetLine(0);
  QWidget* view = ViewOf(row0);
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, ViewPoint(10));
  QApplication::processEvents();
  // The press alone already puts row 0 into drag state 1, before any movement.
  ASSERT_EQ(row0.GetDragState(), 1);
  // The move still goes to row 0's view, with y counted from its top: 2 * 46 + 10 = 102, which at
  // 46 a row is 10 into row 2.
  QTest::mouseMove(view, ViewPoint(30, 2 * 46 + 10));
  QApplication::processEvents();
  EXPECT_EQ(m_model.Effect().GetLine(1)->GetDragState(), 1);
  EXPECT_EQ(m_model.Effect().GetLine(2)->GetDragState(), 1);
  EXPECT_EQ(m_model.Effect().GetLine(3)->GetDragState(), 0);
  // Back at the default y of 20 the pointer is inside row 0 again, and rows 1 and 2 must drop out
  // of the range.
  QTest::mouseMove(view, ViewPoint(30));
  QApplication::processEvents();
  EXPECT_EQ(m_model.Effect().GetLine(1)->GetDragState(), 0);
  EXPECT_EQ(m_model.Effect().GetLine(2)->GetDragState(), 0);
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, ViewPoint(30));
  QApplication::processEvents();
  EXPECT_TRUE(m_edit.history.steps.empty()) << "a sweep moves nothing";
}

TEST(SpeedDialogTest, TheEditIsClampedOnFocusLossAndOkAndCancelAnswer) {
  // The text starts at 100 and the limits are 1000 and 10; the second argument selects the title,
  // as the 0 in the next check shows.
  CAllSpeedChangeDialog dialog(nullptr, 1, 100, 1000, 10);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("再生速度設定"));
  EXPECT_EQ(CAllSpeedChangeDialog(nullptr, 0, 100, 1000, 10).windowTitle(), QStringLiteral("タイムラインの再生速度設定"));
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Static1456"))->text(), QStringLiteral("%  (10～1000%)"));
  EXPECT_EQ(dialog.Edit()->text(), QStringLiteral("100"));
  // 5 rises to the lower limit, 5000 falls to the upper one, 250 stays, and an empty text counts
  // as below the range and becomes 10.
  const std::pair<const char*, const char*> cases[] = {{"5", "10"}, {"5000", "1000"}, {"250", "250"}, {"", "10"}};
  for (const auto& [typed, shown] : cases) {
    dialog.Edit()->setText(QString::fromUtf8(typed));
    dialog.ClampEdit();
    EXPECT_EQ(dialog.Edit()->text(), QString::fromUtf8(shown)) << typed;
  }
  // ClampEdit is not called here, so the answer 10 for an empty text shows that OK clamps by
  // itself.
  for (const auto& [typed, answer] : {std::pair{"", 10}, std::pair{"300", 300}}) {
    dialog.Edit()->setText(QString::fromUtf8(typed));
    // Run blocks until the dialog is answered, so the click is queued first. Button 0 is OK and
    // button 1, used below, is Cancel.
    QTimer::singleShot(0, [&] { dialog.findChildren<QPushButton*>().at(0)->click(); });
    EXPECT_EQ(dialog.Run(), answer) << typed;
  }
  QTimer::singleShot(0, [&] { dialog.findChildren<QPushButton*>().at(1)->click(); });
  EXPECT_EQ(dialog.Run(), CAllSpeedChangeDialog::kCancelled);
}

// The fade entries of a camera row's popup carry their prompts; hovering one
// in its sub-popup shows the prompt in the status bar of the window the menu
// belongs to, and an entry without a prompt clears it.
TEST(ItemMenuPromptTest, TheFadeEntriesShowTheirPromptsInTheOwnersStatusBar) {
  QMainWindow main;
  auto* owner = new QWidget(&main);
  main.setCentralWidget(owner);
  // The first call creates the status bar, so it exists before any prompt is sent to it.
  main.statusBar();
  timeline::ItemMenuState state;
  // The popup number used here is the row kind plus one.
  state.SetPopup(timeline::kKindCamera + 1);
  const std::unique_ptr<QMenu> menu = BuildItemMenu(state, owner);
  ASSERT_NE(menu, nullptr);
  // The entry without a prompt comes last on purpose: the bar still holds the previous prompt, so
  // an empty message proves that it was cleared.
  const std::pair<const char*, const char*> cases[] = {{"Command32834", "フェードを設定します"},
                                                       {"Command32835", "フェードの切り替えを設定します。"},
                                                       {"Command32853", ""}};
  for (const auto& [name, prompt] : cases) {
    QAction* action = menu->findChild<QAction*>(QString::fromUtf8(name));
    ASSERT_NE(action, nullptr) << name;
    EXPECT_EQ(action->statusTip(), QString::fromUtf8(prompt)) << name;
    // Hovering through the action sends the prompt without the menu being opened or the mouse
    // moved.
    action->hover();
    EXPECT_EQ(main.statusBar()->currentMessage(), QString::fromUtf8(prompt)) << name;
  }
}

}  // namespace
}  // namespace korvel::timeline_ui
