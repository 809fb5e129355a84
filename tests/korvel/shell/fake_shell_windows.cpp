/*
 * Records the application object's window requests in calls, in the order they arrive, and keeps
 * arguments such as rectangles and paths in lists of their own. Requests that can fail answer with
 * a flag the test sets beforehand. Paths come in as CP932 and are stored as UTF-8.
 */
#include "tests/korvel/shell/fake_shell_windows.h"

#include <algorithm>

#include "platform/os/cp932.h"

namespace korvel::shell::testing {

bool FakeShellWindows::CreateSplash() {
  calls.push_back("CreateSplash");
  return splashWorks;
}

bool FakeShellWindows::ProcessShellCommand() {
  calls.push_back("ProcessShellCommand");
  return shellCommandWorks;
}

void FakeShellWindows::MoveMainWindow(const WindowRect& rect) {
  calls.push_back("Move");
  moves.push_back(rect);
}

void FakeShellWindows::SetProjectTitle(const char* pathCp932) {
  // A null path is recorded as an empty title, so each call adds one entry.
  titles.push_back(os::Cp932ToUtf8(pathCp932 ? pathCp932 : ""));
  calls.push_back("ProjectTitle");
}

bool FakeShellWindows::OpenProjectAtStart(const std::string& pathCp932) {
  openedAtStart.push_back(os::Cp932ToUtf8(pathCp932));
  calls.push_back("OpenProjectAtStart");
  return openAtStartWorks;
}

// Matches the whole line: "Progress" does not find a recorded "Progress 50".
bool FakeShellWindows::Called(const std::string& line) const {
  return std::find(calls.begin(), calls.end(), line) != calls.end();
}

}  // namespace korvel::shell::testing
