#pragma once
// A user's desktop for a program test: an X server of a given size (Xvfb)
// with a window manager (jwm), a program of the suite started on it in a
// temporary home, and the X tools (xdotool, xwininfo, xprop) that look at its
// windows and move and click the real pointer. Every process it starts it
// ends by its own id.
#include <QByteArray>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "tests/support/temp_home.h"

namespace testsupport {

// How long a wait for a program of the desktop (the window manager, a
// program's window) may take on a loaded machine before it counts as failed.
constexpr int kProgramWaitMs = 180000;

// Whether Xvfb, jwm and the X tools are installed (scripts/install-deps.sh
// installs them all, and a CI run fails on a skip).
bool DesktopToolsThere();
// Whether the compositing manager of XDesktop::StartCompositor (xcompmgr) is
// installed (scripts/install-deps.sh installs it).
bool CompositorThere();

// Ends a process it started, by its own id.
struct ChildProcess {
  std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
  ~ChildProcess();
};

// Where and how large a window is on the screen, its client area as X gives
// it; width < 0 when the window is gone.
struct ScreenRect {
  int x = 0, y = 0, width = -1, height = -1;
};

class DesktopSession {
 public:
  // Starts the server and the window manager; "" when both came up, else what failed.
  std::string StartDesktop(const char* screenSize);
  // Starts the program on the desktop with these arguments; "" when it started.
  std::string StartProgram(const char* program, const QStringList& arguments = {});

  // The program's visible windows, as window ids; with visibleOnly false,
  // those not mapped (yet) as well.
  QStringList Windows(bool visibleOnly = true) const;
  // The program's visible window of this width once it is up; "" when none came.
  QString WaitForWindow(int width, int timeoutMs = kProgramWaitMs) const;
  // A visible window of the program other than `except`, once one is up; "" when none came.
  QString WaitForOtherWindow(const QString& except, int timeoutMs = kProgramWaitMs) const;
  ScreenRect Rect(const QString& window) const;
  QString Info(const QString& window) const;

  // The window's picture in an area of its client, as raw RGB ("" on failure).
  QByteArray Picture(const QString& window, const QRect& area) const;
  // Whether that area comes to differ from `before` within the bound.
  bool WaitForChange(const QString& window, const QRect& area, const QByteArray& before) const;

  // Returns once the pointer is there.
  void MovePointer(int x, int y) const;
  // A real press and release of the left button at the point.
  void Click(int x, int y) const;
  void Key(const char* keys) const;

  // Runs an X tool on the display and returns what it wrote ("" on failure).
  QString Run(const QString& tool, const QStringList& arguments) const;
  QByteArray RunForBytes(const QString& tool, const QStringList& arguments) const;

  QProcess& Program() { return *m_program.process; }
  // The window manager's process: a test stops and continues it to stand
  // for a manager that is late to map a window.
  qint64 WindowManagerId() const { return m_manager.process->processId(); }
  const std::filesystem::path& Home() const { return m_home.Path(); }
  QString display;

 private:
  TempHome m_home;  // the program inherits TEVORA_HOME
  ChildProcess m_server, m_manager, m_program;
};

// The value of a field of xwininfo's answer ("Width"), -100000 when missing.
int XWinInfoField(const QString& xwininfo, const QString& name);

}  // namespace testsupport
