// The forwarding static: presses, releases and moves reach the parent in the
// parent's coordinates, forwarded presses carry their marker, each exit gives
// one leave, and the item menu's commands go on to the parent.
#include "korvel/controls/forwarding_static.h"

#include <gtest/gtest.h>

#include <QTest>

#include "tests/korvel/controls/message_recorder.h"

using testsupport::MessageRecorder;

namespace {

// Puts the control into a recording parent, so a test acts on m_view and reads in m_row what was
// forwarded. The recorded messages add up over a test; Flush does not clear them.
class ForwardingStaticTest : public ::testing::Test {
 protected:
  ForwardingStaticTest() {
    m_row.resize(500, 60);
    m_view = new CCusCtrlStatic(&m_row);
    m_view->Create(QString(), CCusCtrlStatic::kStyle, CCusCtrlStatic::kInitialRect, &m_row,
                   CCusCtrlStatic::kControlId);
    // This offset, 162, is what is added to a forwarded x. It is not the control's own position,
    // which is 200 in the row.
    m_view->SetMouseOffsetX(CCusCtrlStatic::kHeaderOffsetX);
    m_row.show();
    m_row.activateWindow();
    // The tests send mouse input, so the window has to be on the screen before they start.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_row));
  }

  MessageRecorder m_row;
  // Created with m_row as its parent, which also deletes it.
  CCusCtrlStatic* m_view = nullptr;
};

TEST_F(ForwardingStaticTest, is_created_where_and_as_the_rows_ask) {
  // The last two values are width and height, so the control covers x 200 to 399 of the 500 wide
  // row.
  EXPECT_EQ(m_view->geometry(), QRect(200, 0, 200, 44));
  EXPECT_EQ(ui::ControlIdOf(m_view), 1023);
  EXPECT_TRUE(m_view->isVisible());
  EXPECT_TRUE(m_view->TipText().isEmpty());
}

TEST_F(ForwardingStaticTest, a_press_reaches_the_parent_moved_by_the_offset_and_marked_as_forwarded) {
  QTest::mousePress(m_view, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 7));
  // The forwarded messages are still in the queue at this point; without this the list would be
  // empty.
  m_row.Flush();
  const auto downs = m_row.Of(ui::msg::kLButtonDown);
  ASSERT_EQ(downs.size(), 1u);
  // 10 in the control plus the offset of 162; y is passed on unchanged.
  EXPECT_EQ(ui::LParamX(downs[0].lParam), 172);
  EXPECT_EQ(ui::LParamY(downs[0].lParam), 7);
  // 0x80 is the marker of a forwarded press, added to the ordinary button and key flags.
  EXPECT_EQ(downs[0].wParam, 0x80u | ui::mk::kLButton | ui::mk::kShift);
  // The parent hears of the press once, as a message, not also as its own press.
  EXPECT_EQ(m_row.realPresses, 0);
  QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 7));
}

TEST_F(ForwardingStaticTest, a_release_and_a_right_press_carry_no_key_flags_whatever_is_held) {
  QTest::mousePress(m_view, Qt::LeftButton, Qt::ControlModifier, QPoint(30, 5));
  QTest::mouseRelease(m_view, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(31, 6));
  QTest::mousePress(m_view, Qt::RightButton, Qt::ShiftModifier, QPoint(40, 8));
  QTest::mouseRelease(m_view, Qt::RightButton, Qt::ShiftModifier, QPoint(40, 8));
  m_row.Flush();
  const auto ups = m_row.Of(ui::msg::kLButtonUp);
  ASSERT_EQ(ups.size(), 1u);
  // Exactly 0 although Control and Shift are held, so the 0x80 marker of a left press is missing
  // here too.
  EXPECT_EQ(ups[0].wParam, 0u);
  EXPECT_EQ(ui::LParamX(ups[0].lParam), 31 + 162);
  const auto rights = m_row.Of(ui::msg::kRButtonDown);
  ASSERT_EQ(rights.size(), 1u);
  EXPECT_EQ(rights[0].wParam, 0u);
  EXPECT_EQ(ui::LParamX(rights[0].lParam), 40 + 162);
  EXPECT_EQ(ui::LParamY(rights[0].lParam), 8);
}

TEST_F(ForwardingStaticTest, forwarding_is_posted_so_the_parent_hears_of_it_from_the_event_loop) {
  QTest::mousePress(m_view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 7));
  // A message that was sent and not posted would already be in the list.
  EXPECT_TRUE(m_row.messages.empty());
  m_row.Flush();
  EXPECT_EQ(m_row.Of(ui::msg::kLButtonDown).size(), 1u);
  QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 7));
}

TEST_F(ForwardingStaticTest, a_press_into_an_inactive_window_first_says_which_window_it_activates) {
  QWidget other;
  other.resize(50, 50);
  other.show();
  other.activateWindow();
  // Activation arrives through the event loop. If the row were still active, the press would not
  // be one into an inactive window, so both conditions end the test when they fail.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  ASSERT_FALSE(m_row.isActiveWindow());

  QTest::mousePress(m_view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 7));
  m_row.Flush();
  // Exactly two, and the order matters: the activation notice has to come before the press that
  // caused it.
  ASSERT_EQ(m_row.messages.size(), 2u);
  EXPECT_EQ(m_row.messages[0].message, ui::msg::kMouseActivate);
  EXPECT_EQ(m_row.messages[0].wParam, ui::HandleParam(&m_row));
  // Carries the hit code together with the message that triggered the activation, here the left
  // press.
  EXPECT_EQ(m_row.messages[0].lParam, ui::MakeLParam(ui::kHitClient, static_cast<int>(ui::msg::kLButtonDown)));
  EXPECT_EQ(m_row.messages[1].message, ui::msg::kLButtonDown);
  QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 7));
}

TEST_F(ForwardingStaticTest, moves_are_forwarded_and_each_exit_gives_exactly_one_leave) {
  QTest::mouseMove(m_view, QPoint(20, 10));
  QTest::mouseMove(m_view, QPoint(25, 12));
  m_row.Flush();
  const auto moves = m_row.Of(ui::msg::kMouseMove);
  // At least two, as the window system may add moves of its own; the last one is therefore the one
  // checked for its position.
  ASSERT_GE(moves.size(), 2u);
  EXPECT_EQ(ui::LParamX(moves.back().lParam), 25 + 162);
  EXPECT_TRUE(m_view->IsTrackingLeave());

  // Out of the control into the row beside it.
  QTest::mouseMove(&m_row, QPoint(450, 30));
  // The point 450 lies to the right of the control, which ends at 400, but still inside the row.
  m_row.Flush();
  ASSERT_EQ(m_row.Of(ui::msg::kMouseLeave).size(), 1u);
  EXPECT_EQ(m_row.Of(ui::msg::kMouseLeave)[0].wParam, 0u);
  EXPECT_EQ(m_row.Of(ui::msg::kMouseLeave)[0].lParam, 0);
  // Reporting the leave also ends the tracking, so there is nothing left to report until the next
  // move.
  EXPECT_FALSE(m_view->IsTrackingLeave());

  // A second leave without a move in between is not another exit.
  QEvent leave(QEvent::Leave);
  // Delivered by hand, because a pointer that is already outside would not cause another leave
  // event.
  QCoreApplication::sendEvent(m_view, &leave);
  m_row.Flush();
  EXPECT_EQ(m_row.Of(ui::msg::kMouseLeave).size(), 1u);

  // Coming back asks for the leave again.
  QTest::mouseMove(m_view, QPoint(20, 10));
  QTest::mouseMove(&m_row, QPoint(450, 30));
  m_row.Flush();
  // The count includes the first exit, so one more leave was added.
  EXPECT_EQ(m_row.Of(ui::msg::kMouseLeave).size(), 2u);
}

TEST_F(ForwardingStaticTest, the_tip_shows_the_number_set_and_minus_one_empties_it) {
  m_view->SetTipNumber(42);
  EXPECT_EQ(m_view->TipText(), QStringLiteral("42"));
  EXPECT_EQ(m_view->toolTip(), QStringLiteral("42"));
  // Other negative numbers are shown as they are; -1 alone stands for no tip.
  m_view->SetTipNumber(-7);
  EXPECT_EQ(m_view->TipText(), QStringLiteral("-7"));
  m_view->SetTipNumber(-1);
  EXPECT_TRUE(m_view->TipText().isEmpty());
  EXPECT_TRUE(m_view->toolTip().isEmpty());
}

TEST_F(ForwardingStaticTest, item_menu_commands_go_on_to_the_parent_and_row_adding_ones_wait_for_it) {
  // A row-adding command has reached the parent by the time the call returns.
  EXPECT_EQ(ui::SendWindowMessage(m_view, ui::msg::kCommand, 32870, 0), 1);
  // Checked without a Flush, which would hide the difference between sent and posted.
  ASSERT_EQ(m_row.Of(ui::msg::kCommand).size(), 1u);
  EXPECT_EQ(m_row.Of(ui::msg::kCommand)[0].wParam, 32870u);
  EXPECT_EQ(m_row.Of(ui::msg::kCommand)[0].lParam, 0);

  // Others are posted.
  EXPECT_TRUE(m_view->OnCommand(33090));
  // The call has reported the command as handled, yet the parent still has just the earlier one
  // until the queue is flushed.
  EXPECT_EQ(m_row.Of(ui::msg::kCommand).size(), 1u);
  m_row.Flush();
  ASSERT_EQ(m_row.Of(ui::msg::kCommand).size(), 2u);
  EXPECT_EQ(m_row.Of(ui::msg::kCommand)[1].wParam, 33090u);

  // A command outside the item menu stays here.
  EXPECT_FALSE(m_view->OnCommand(33101));
  // Flushed before counting, since a command posted by mistake would not show up otherwise.
  m_row.Flush();
  EXPECT_EQ(m_row.Of(ui::msg::kCommand).size(), 2u);
}

}  // namespace
