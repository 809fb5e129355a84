// Pindle's start on a real X display whose window manager is late to map the
// window: the start waits for the window's first paint, and a close that
// comes meanwhile ends the start without the engine, where the engine came up
// on a closed window and the program was left running with no window.
#include <gtest/gtest.h>

#include <signal.h>

#include <QTimer>

#include "tests/pindle/app/character_window_on_desktop.h"

namespace {

TEST_F(CharacterWindowOnADesktop, a_close_while_the_start_waits_for_the_first_paint_starts_no_engine) {
  testsupport::XDesktop& desktop = *testsupport::Desktop();
  // Held, the window manager maps no window: the first paint cannot come.
  ASSERT_EQ(kill(desktop.WindowManager(), SIGSTOP), 0);
  const struct Continue {
    pid_t manager;
    ~Continue() { kill(manager, SIGCONT); }
  } manager{desktop.WindowManager()};
  m_frame->ShowInMode();
  // The wait is the only event loop before the engine's start: the close comes in it.
  QTimer::singleShot(0, m_frame.get(), [this] { m_frame->close(); });
  EXPECT_EQ(m_frame->StartView(), pindle::ViewStart::kClosed);
  EXPECT_FALSE(m_frame->View().Initialised()) << "the engine started on a closed window";
  EXPECT_FALSE(m_frame->isVisible());
  EXPECT_FALSE(m_frame->PumpRunning());
}

}  // namespace
