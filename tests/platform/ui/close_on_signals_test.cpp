// Termination signals become one close request, delivered on the event loop.
#include "platform/ui/close_on_signals.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <string>
#include <vector>

#include "platform/os/message_box.h"
#include "platform/ui/qt_message_box.h"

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

// Raises the signal once a message box is the modal window on top, so that
// it meets the box's own loop.
void RaiseWhenABoxIsUp(int signal) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, signal] {
    if (!qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) return;
    poll->deleteLater();
    poll->stop();
    std::raise(signal);
  });
  poll->start(10);
}

TEST(CloseOnSignals, a_request_inside_modal_loops_ends_them_all_unanswered_and_closes_after_they_have_returned) {
  ui::InstallMessageBoxHandler();
  std::vector<std::string> events;
  int closeLevel = -1;
  ASSERT_TRUE(ui::InstallCloseOnSignals([&] {
    events.push_back("close");
    closeLevel = QThread::currentThread()->loopLevel();
  }));
  EXPECT_FALSE(ui::CloseRequested());

  // The application's loop runs a dialog, and a handler of the dialog asks a
  // question whose Yes would do something: the signal comes while it waits.
  int answer = -1, okAnswer = -1, cancelAnswer = -1, dialogResult = -1;
  QTimer::singleShot(0, qApp, [&] {
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&] {
      RaiseWhenABoxIsUp(SIGTERM);
      answer = os::ShowMessageBox("overwrite?", "title", os::MB_YESNO | os::MB_ICONQUESTION);
      events.push_back("box returned");
      // Asked while the loops unwind: shown to nobody, answered at once.
      okAnswer = os::ShowMessageBox("notice", "title", os::MB_OK);
      cancelAnswer = os::ShowMessageBox("save?", "title", os::MB_YESNOCANCEL);
      QDialog later;
      EXPECT_EQ(later.exec(), QDialog::Rejected);
      events.push_back("handler done");
    });
    dialogResult = dialog.exec();
    events.push_back("dialog returned");
  });
  // Only against a hang: loops the request failed to end are ended with 1.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(60000);
  const int code = QApplication::exec();

  EXPECT_EQ(code, 0);
  EXPECT_EQ(answer, os::kNoAnswer);  // not the box's first button, Yes
  EXPECT_EQ(okAnswer, os::kNoAnswer);
  EXPECT_EQ(cancelAnswer, os::IDCANCEL);
  EXPECT_EQ(dialogResult, QDialog::Rejected);
  // The close comes once, after every loop has returned and the handlers
  // below them have ended.
  EXPECT_EQ(events, (std::vector<std::string>{"box returned", "handler done", "dialog returned", "close"}));
  EXPECT_EQ(closeLevel, 0);
  EXPECT_TRUE(ui::CloseRequested());
  os::SetMessageBoxHandler(nullptr);
}

}  // namespace
