// Pindle's start on a real X display whose window manager is late to map the
// window: the start waits for the window's first paint, and the window
// manager's close (a WM_DELETE_WINDOW client message) that comes meanwhile
// ends the start without the engine. The wait holds the user's keys and
// clicks, but not that message, which Qt's X back end counts as user input.
#include <gtest/gtest.h>

#include <signal.h>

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
  // The window manager's close, as its close button sends it, on its way
  // before the wait: the wait is the only event loop before the engine's
  // start, and the close comes in it.
  ASSERT_TRUE(testsupport::SendWindowManagerClose(m_frame->winId()));
  EXPECT_EQ(m_frame->StartView(), pindle::ViewStart::kClosed);
  EXPECT_FALSE(m_frame->View().Initialised()) << "the engine started on a closed window";
  EXPECT_FALSE(m_frame->isVisible());
  EXPECT_FALSE(m_frame->PumpRunning());
}

}  // namespace
