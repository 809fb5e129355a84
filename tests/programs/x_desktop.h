#pragma once
// An X server (Xvfb) with a window manager (jwm), and on demand a compositing
// manager (xcompmgr) beside it, for a program that needs the display before
// anything of Qt is made: a test whose own main makes the application on it,
// or a bench that starts the programs on it. Plain POSIX and XCB, no Qt;
// every process is ended by its own id.
#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

class XDesktop {
 public:
  XDesktop() = default;
  ~XDesktop();
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  // Starts the server on a screen of this size ("1280x1024x24") and the
  // window manager, and sets DISPLAY to the server; "" when both came up,
  // else what failed. waitMs bounds the wait for the manager.
  std::string Start(const char* screenSize, int waitMs);
  pid_t WindowManager() const { return m_manager; }

  // Starts the compositing manager, as most desktops run one: "" once it has
  // taken the screen's compositing selection, else what failed. waitMs bounds the wait.
  std::string StartCompositor(int waitMs);
  // Ends the compositing manager; the windows are drawn straight to the screen again.
  void StopCompositor();

 private:
  pid_t m_server = -1, m_manager = -1, m_compositor = -1;
};

// Asks the window to close as a window manager does when its close button is
// pressed: a WM_DELETE_WINDOW client message sent to the window itself, on an
// X connection of this call's own to the display DISPLAY names. True once
// the message is on its way.
bool SendWindowManagerClose(unsigned long window);

// Runs a program found on PATH with these arguments, its output thrown away;
// true when it ended with status 0 within 20 seconds.
bool RunTool(std::vector<std::string> arguments);

// What a program found on PATH wrote to its standard output ("" on failure).
std::string ReadTool(std::vector<std::string> arguments);

}  // namespace testsupport
