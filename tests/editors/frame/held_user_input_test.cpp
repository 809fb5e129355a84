// The editors' start holds the user's input while it waits for the window's
// first paint: keys and clicks reach their widgets only once the hold is
// over, in the order they came, while the program's own events go through.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "editors/frame/held_user_input.h"

namespace {

TEST(HeldUserInput, keys_and_clicks_wait_for_the_hold_to_end_and_then_arrive_in_order) {
  QWidget window;
  auto* edit = new QLineEdit(&window);
  auto* button = new QPushButton(QStringLiteral("OK"), &window);
  button->move(0, 40);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  edit->setFocus();
  QSignalSpy clicks(button, &QPushButton::clicked);
  {
    const pindle::app::HeldUserInput held;
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->text(), QString()) << "a key went through the hold";
    EXPECT_EQ(clicks.count(), 0) << "a click went through the hold";
    EXPECT_EQ(held.HeldCount(), 6u);  // two presses and releases of keys, a press and a release of the button
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(edit->text(), QStringLiteral("ab"));
  EXPECT_EQ(clicks.count(), 1);
}

TEST(HeldUserInput, the_programs_own_events_go_through_the_hold) {
  const pindle::app::HeldUserInput held;
  bool fired = false;
  QTimer::singleShot(0, [&fired] { fired = true; });
  EXPECT_TRUE(QTest::qWaitFor([&fired] { return fired; }, 5000));
  EXPECT_EQ(held.HeldCount(), 0u);
}

}  // namespace
