/*
 * Runs a private X desktop out of child processes and looks at it through command-line X tools
 * rather than an X connection of its own. StartDesktop must come first: it learns the display's
 * number and stores it in display, which the environments of the window manager, the tools and the
 * tested program are then built from. StartProgram comes next, since window searches go by that
 * program's process id. Questions about windows and pixels run through RunForBytes, which starts a
 * tool, waits for it and hands back its output; the waiting methods repeat such questions under
 * QTest::qWaitFor until the answer fits or the time is up.
 */
#include "tests/programs/desktop_session.h"

#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>
#include <string>

namespace testsupport {

namespace {

bool Installed(const char* tool) { return !QStandardPaths::findExecutable(QString::fromUtf8(tool)).isEmpty(); }

}  // namespace

bool DesktopToolsThere() {
  return Installed("Xvfb") && Installed("jwm") && Installed("xdotool") && Installed("xwininfo") && Installed("xprop");
}

bool CompositorThere() { return Installed("xcompmgr"); }

// A session's members are destroyed in reverse order of declaration: the program ends first, then
// the window manager, then the server, and the temporary home goes last, when none of them runs
// any more.
ChildProcess::~ChildProcess() {
  if (process->state() == QProcess::NotRunning) return;
  process->terminate();
  // The polite request gets 20 seconds before the process is killed.
  if (!process->waitForFinished(20000)) {
    process->kill();
    process->waitForFinished(5000);
  }
}

int XWinInfoField(const QString& xwininfo, const QString& name) {
  // The first line that starts with the name wins, and the value is what follows its first colon:
  // "  Width: 1280" gives 1280.
  for (const QString& line : xwininfo.split(QLatin1Char('\n')))
    if (line.trimmed().startsWith(name)) return line.section(QLatin1Char(':'), 1).trimmed().toInt();
  // Far outside real coordinates, because a window partly off the screen can truly have a small
  // negative position such as -1.
  return -100000;
}

QString DesktopSession::Run(const QString& tool, const QStringList& arguments) const {
  return QString::fromUtf8(RunForBytes(tool, arguments));
}

// Kept apart from Run because decoding raw pixels as UTF-8 would change them.
QByteArray DesktopSession::RunForBytes(const QString& tool, const QStringList& arguments) const {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  p.setProcessEnvironment(env);
  p.start(tool, arguments);
  // Also false when the tool could not be started. The exit status is not looked at, so callers
  // judge a tool by what it wrote.
  if (!p.waitForFinished(20000)) {
    p.kill();
    p.waitForFinished(5000);
    return {};
  }
  return p.readAllStandardOutput();
}

std::string DesktopSession::StartDesktop(const char* screenSize) {
  // -noreset: the server would reset whenever its last client leaves, and the
  // checks below are short-lived clients that can leave before the window
  // manager has connected, which then finds no server to talk to.
  m_server.process->start(QStringLiteral("Xvfb"),
                          {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                           QStringLiteral("-screen"), QStringLiteral("0"), QString::fromUtf8(screenSize),
                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  if (!m_server.process->waitForStarted(10000)) return "Xvfb did not start";
  QString number;
  if (!QTest::qWaitFor(
          [&] {
            // The number may arrive in pieces, so they are gathered until the newline shows it is
            // whole: "9" and then "9\n" make ":99".
            number += QString::fromUtf8(m_server.process->readAllStandardOutput());
            return number.contains(QLatin1Char('\n'));
          },
          30000))
    return "Xvfb named no display";
  display = QLatin1Char(':') + number.trimmed();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  m_manager.process->setProcessEnvironment(env);
  m_manager.process->start(QStringLiteral("jwm"), {});
  if (!m_manager.process->waitForStarted(10000)) return "jwm did not start";
  // A user's desktop has its window manager before any program starts: it is
  // up once it has told the free area. On a loaded machine that takes a while.
  bool up = false;
  (void)QTest::qWaitFor(
      [&] {
        up = Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")})
                 .contains(QLatin1Char('='));
        // A manager that has already ended stops the wait at once instead of using up the whole
        // bound.
        return up || m_manager.process->state() == QProcess::NotRunning;
      },
      kProgramWaitMs);
  if (up) return "";
  if (m_manager.process->state() == QProcess::NotRunning)
    return "the window manager ended with status " + std::to_string(m_manager.process->exitCode()) + ": " +
           m_manager.process->readAllStandardError().toStdString();
  return "the window manager did not come up";
}

std::string DesktopSession::StartProgram(const char* program, const QStringList& arguments) {
  // The environment is copied here, so a variable the test sets with qputenv reaches the program
  // only if it is set before this call.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  m_program.process->setProcessEnvironment(env);
  m_program.process->setProcessChannelMode(QProcess::ForwardedChannels);
  m_program.process->start(QString::fromUtf8(program), arguments);
  if (!m_program.process->waitForStarted(10000)) return "the program did not start";
  return "";
}

// Found by the program's process, which every xdotool matches, where a
// search by a non-ASCII title finds nothing in some.
QStringList DesktopSession::Windows(bool visibleOnly) const {
  // The process id is 0 once the program has ended, which would be no use to search by.
  if (m_program.process->state() == QProcess::NotRunning) return {};
  QStringList arguments = {QStringLiteral("search"), QStringLiteral("--pid"),
                           QString::number(m_program.process->processId())};
  if (visibleOnly) arguments.insert(1, QStringLiteral("--onlyvisible"));
  return Run(QStringLiteral("xdotool"), arguments).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString DesktopSession::WaitForWindow(int width, int timeoutMs) const {
  QString window;
  const bool found = QTest::qWaitFor(
      [&] {
        // If several windows have the width, the last one listed is returned. One that vanishes
        // between the search and Rect has width -1 and does not match.
        for (const QString& id : Windows())
          if (Rect(id).width == width) window = id;
        return !window.isEmpty();
      },
      timeoutMs);
  return found ? window : QString();
}

QString DesktopSession::WaitForOtherWindow(const QString& except, int timeoutMs) const {
  QString window;
  const bool found = QTest::qWaitFor(
      [&] {
        for (const QString& id : Windows())
          if (id != except && Rect(id).width > 0) window = id;
        return !window.isEmpty();
      },
      timeoutMs);
  return found ? window : QString();
}

QString DesktopSession::Info(const QString& window) const {
  return Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
}

ScreenRect DesktopSession::Rect(const QString& window) const {
  const QString info = Info(window);
  // For a window that is gone xwininfo prints no geometry, and the default width of -1 tells the
  // caller so.
  if (!info.contains(QStringLiteral("Width"))) return {};
  return {XWinInfoField(info, QStringLiteral("Absolute upper-left X")),
          XWinInfoField(info, QStringLiteral("Absolute upper-left Y")), XWinInfoField(info, QStringLiteral("Width")),
          XWinInfoField(info, QStringLiteral("Height"))};
}

// An area at 10,20 of 300 by 40 pixels is asked for as "300x40+10+20". At 8 bits a channel with no
// header that is 300 * 40 * 3 = 36000 bytes, so two pictures can be compared byte by byte.
QByteArray DesktopSession::Picture(const QString& window, const QRect& area) const {
  return RunForBytes(QStringLiteral("import"),
                     {QStringLiteral("-window"), window, QStringLiteral("-crop"),
                      QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()),
                      QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgb:-")});
}

bool DesktopSession::WaitForChange(const QString& window, const QRect& area, const QByteArray& before) const {
  return QTest::qWaitFor(
      [&] {
        const QByteArray now = Picture(window, area);
        // An empty picture is a failed grab, not a change. For the same reason before should be a
        // picture that succeeded, or the first good one counts as a change.
        return !now.isEmpty() && now != before;
      },
      kProgramWaitMs);
}

// The server moves the pointer before it takes the press, so the program
// sees the pointer arrive first.
void DesktopSession::MovePointer(int x, int y) const {
  Run(QStringLiteral("xdotool"),
      {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(x), QString::number(y)});
}

void DesktopSession::Click(int x, int y) const {
  MovePointer(x, y);
  Run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
}

// Takes xdotool's key names, such as "ctrl+s". No window is named, so the keys go to whichever has
// the focus.
void DesktopSession::Key(const char* keys) const {
  Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromUtf8(keys)});
}

}  // namespace testsupport
