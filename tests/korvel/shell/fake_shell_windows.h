/*
 * Stands in for the shell's windows while a test drives the application object. The test sets the
 * result flags and the current rectangle first, runs the application, then reads calls for the
 * order of events and the other lists for their arguments.
 */
#pragma once
// Windows that record what the application object asks of them, one line per call.
#include <string>
#include <vector>

#include "korvel/shell/shell_windows.h"

namespace korvel::shell::testing {

class FakeShellWindows : public ShellWindows {
 public:
  bool CreateSplash() override;
  void ShowSplash() override { calls.push_back("ShowSplash"); }
  void SetSplashProgress(int percent) override { calls.push_back("Progress " + std::to_string(percent)); }
  void DestroySplash() override { calls.push_back("DestroySplash"); }
  bool ProcessShellCommand() override;
  void SetMainWindowText(std::string_view utf8) override { calls.push_back("Text " + std::string(utf8)); }
  void ShowMainWindow(bool maximized) override { calls.push_back(maximized ? "ShowMaximized" : "ShowNormal"); }
  // A query, so it leaves no line in calls.
  WindowRect MainWindowRect() const override { return current; }
  void MoveMainWindow(const WindowRect& rect) override;
  void UpdateMainWindow() override { calls.push_back("Update"); }
  void SetProjectTitle(const char* pathCp932) override;
  bool OpenProjectAtStart(const std::string& pathCp932) override;

  // True when a call of that line was recorded.
  bool Called(const std::string& line) const;

  // False makes the matching request report failure; the request is recorded all the same.
  bool splashWorks = true;
  bool shellCommandWorks = true;
  bool openAtStartWorks = true;
  std::vector<std::string> openedAtStart;  // UTF-8
  // MoveMainWindow leaves this unchanged, so a test that needs the window to have moved sets it
  // itself.
  WindowRect current{10, 20, 810, 620};
  std::vector<std::string> calls;
  std::vector<WindowRect> moves;
  std::vector<std::string> titles;  // UTF-8
};

}  // namespace korvel::shell::testing
