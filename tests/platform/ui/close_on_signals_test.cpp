// Termination signals become one close request, delivered on the event loop.
#include "platform/ui/close_on_signals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <csignal>

namespace {

TEST(CloseOnSignals, signals_reach_the_event_loop_as_one_request_and_a_new_install_rearms_it) {
  int first = 0;
  ASSERT_TRUE(ui::InstallCloseOnSignals([&first] { ++first; }));

  ASSERT_EQ(std::raise(SIGTERM), 0);
  // The handler only notes the signal; the request comes from the event loop.
  EXPECT_EQ(first, 0);
  ASSERT_TRUE(QTest::qWaitFor([&first] { return first > 0; }, 5000));
  // A second signal while the close runs asks nothing more.
  ASSERT_EQ(std::raise(SIGINT), 0);
  ASSERT_EQ(std::raise(SIGTERM), 0);
  QTest::qWait(100);
  EXPECT_EQ(first, 1);

  int second = 0;
  ASSERT_TRUE(ui::InstallCloseOnSignals([&second] { ++second; }));
  ASSERT_EQ(std::raise(SIGINT), 0);
  ASSERT_TRUE(QTest::qWaitFor([&second] { return second > 0; }, 5000));
  QTest::qWait(100);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 1);
}

}  // namespace
