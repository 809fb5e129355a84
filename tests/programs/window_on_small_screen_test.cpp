// On a real X display with a window manager, a character editor whose window
// is taller than the screen's free area keeps its title bar on the screen,
// where the user can reach it to move the window. Skipped where Xvfb, the
// window manager or the X tools are missing (scripts/install-deps.sh installs
// them all, and a CI run fails on a skip).
#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <memory>
#include <string>

#include "tests/support/temp_home.h"

namespace {

bool Installed(const char* tool) { return !QStandardPaths::findExecutable(QString::fromUtf8(tool)).isEmpty(); }

// Runs a tool on the display and returns what it wrote ("" on failure).
QString RunOn(const QString& display, const QString& tool, const QStringList& arguments) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  p.setProcessEnvironment(env);
  p.start(tool, arguments);
  if (!p.waitForFinished(20000)) {
    p.kill();
    p.waitForFinished(5000);
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

int Field(const QString& xwininfo, const QString& name) {
  for (const QString& line : xwininfo.split(QLatin1Char('\n')))
    if (line.trimmed().startsWith(name)) return line.section(QLatin1Char(':'), 1).trimmed().toInt();
  return -100000;
}

// Ends a process it started, by its own id.
struct Child {
  std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
  ~Child() {
    if (process->state() == QProcess::NotRunning) return;
    process->terminate();
    if (!process->waitForFinished(20000)) {
      process->kill();
      process->waitForFinished(5000);
    }
  }
};

TEST(ProgramWindows, an_editor_taller_than_the_free_area_keeps_its_title_bar_on_the_screen) {
  if (!Installed("Xvfb") || !Installed("jwm") || !Installed("xdotool") || !Installed("xwininfo") ||
      !Installed("xprop"))
    GTEST_SKIP() << "needs Xvfb, jwm, xdotool, xwininfo and xprop";
  testsupport::TempHome home;  // the program inherits TEVORA_HOME
  // 800 rows: the window's 768-row client, its menu and its title bar do not fit.
  Child server;
  server.process->start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
  ASSERT_TRUE(server.process->waitForStarted(10000));
  QString number;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        number += QString::fromUtf8(server.process->readAllStandardOutput());
        return number.contains(QLatin1Char('\n'));
      },
      30000));
  const QString display = QLatin1Char(':') + number.trimmed();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  Child manager;
  manager.process->setProcessEnvironment(env);
  manager.process->start(QStringLiteral("jwm"), {});
  ASSERT_TRUE(manager.process->waitForStarted(10000));
  // A user's desktop has its window manager before any program starts.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return RunOn(display, QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")})
            .contains(QLatin1Char('='));
      },
      60000))
      << "the window manager did not come up";

  Child editor;
  editor.process->setProcessEnvironment(env);
  editor.process->setProcessChannelMode(QProcess::ForwardedChannels);
  editor.process->start(QString::fromUtf8(TEVORA_PINDLE_PROGRAM), {});
  ASSERT_TRUE(editor.process->waitForStarted(10000));

  // The main window is the editor's own (found by its process, which every
  // xdotool matches, where a search by a non-ASCII title finds nothing in some)
  // of the editor's client width; placed once it is up.
  const QString pid = QString::number(editor.process->processId());
  QString window;
  const bool shown = QTest::qWaitFor(
      [&] {
        const QStringList ids = RunOn(display, QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--pid"), pid})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& id : ids)
          if (Field(RunOn(display, QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}), QStringLiteral("Width")) ==
              1024)
            window = id;
        return !window.isEmpty();
      },
      180000);
  ASSERT_TRUE(shown) << "the editor's window did not come up";

  // The placement follows the first show; on a loaded machine it may take a while.
  QString info;
  int clientTop = 0, titleHeight = 0;
  const bool onScreen = QTest::qWaitFor(
      [&] {
        info = RunOn(display, QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
        clientTop = Field(info, QStringLiteral("Absolute upper-left Y"));
        titleHeight = Field(info, QStringLiteral("Relative upper-left Y"));
        return titleHeight > 0 && clientTop - titleHeight >= 0;
      },
      30000);
  ASSERT_GT(titleHeight, 0) << "the window manager gave the window no title bar:\n" << info.toStdString();
  EXPECT_TRUE(onScreen) << "the title bar lies above the screen:\n" << info.toStdString();
}

}  // namespace
