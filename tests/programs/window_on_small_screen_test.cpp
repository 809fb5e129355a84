// On a real X display with a window manager, a character editor whose window
// is taller than the screen's free area keeps its title bar on the screen,
// where the user can reach it to move the window, and one that covers a
// screen as high as its picture stays covering it when its menu bar shows. Skipped where Xvfb, the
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

// An X server of the given size with a window manager, and the character
// editor started on it.
class EditorOnDisplay {
 public:
  // Returns "" when it came up, else what failed.
  std::string Start(const char* screenSize) {
    m_server.process->start(QStringLiteral("Xvfb"),
                            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QString::fromUtf8(screenSize), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
    if (!m_server.process->waitForStarted(10000)) return "Xvfb did not start";
    QString number;
    if (!QTest::qWaitFor(
            [&] {
              number += QString::fromUtf8(m_server.process->readAllStandardOutput());
              return number.contains(QLatin1Char('\n'));
            },
            30000))
      return "Xvfb named no display";
    display = QLatin1Char(':') + number.trimmed();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_manager.process->setProcessEnvironment(env);
    m_manager.process->start(QStringLiteral("jwm"), {});
    if (!m_manager.process->waitForStarted(10000)) return "jwm did not start";
    // A user's desktop has its window manager before any program starts.
    if (!QTest::qWaitFor(
            [&] {
              return RunOn(display, QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")})
                  .contains(QLatin1Char('='));
            },
            60000))
      return "the window manager did not come up";

    m_editor.process->setProcessEnvironment(env);
    m_editor.process->setProcessChannelMode(QProcess::ForwardedChannels);
    m_editor.process->start(QString::fromUtf8(TEVORA_PINDLE_PROGRAM), {});
    if (!m_editor.process->waitForStarted(10000)) return "the editor did not start";
    return "";
  }

  // The editor's own window (found by its process, which every xdotool
  // matches, where a search by a non-ASCII title finds nothing in some) whose
  // width is `width`, once it is up; "" when none came.
  QString Window(int width) {
    const QString pid = QString::number(m_editor.process->processId());
    QString window;
    const bool found = QTest::qWaitFor(
        [&] {
          const QStringList ids = RunOn(display, QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--pid"), pid})
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
          for (const QString& id : ids)
            if (Field(Info(id), QStringLiteral("Width")) == width) window = id;
          return !window.isEmpty();
        },
        180000);
    return found ? window : QString();
  }

  QString Info(const QString& window) const {
    return RunOn(display, QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
  }
  void MovePointer(int x, int y) const {
    RunOn(display, QStringLiteral("xdotool"),
          {QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
  }

  QString display;

 private:
  testsupport::TempHome m_home;  // the program inherits TEVORA_HOME
  Child m_server, m_manager, m_editor;
};

bool ToolsThere() {
  return Installed("Xvfb") && Installed("jwm") && Installed("xdotool") && Installed("xwininfo") && Installed("xprop");
}

TEST(ProgramWindows, an_editor_taller_than_the_free_area_keeps_its_title_bar_on_the_screen) {
  if (!ToolsThere()) GTEST_SKIP() << "needs Xvfb, jwm, xdotool, xwininfo and xprop";
  // 800 rows: the window's 768-row client, its menu and its title bar do not fit.
  EditorOnDisplay desktop;
  ASSERT_EQ(desktop.Start("1280x800x24"), "");
  const QString window = desktop.Window(1024);
  ASSERT_FALSE(window.isEmpty()) << "the editor's window did not come up";

  // The placement follows the first show; on a loaded machine it may take a while.
  QString info;
  int clientTop = 0, titleHeight = 0;
  const bool onScreen = QTest::qWaitFor(
      [&] {
        info = desktop.Info(window);
        clientTop = Field(info, QStringLiteral("Absolute upper-left Y"));
        titleHeight = Field(info, QStringLiteral("Relative upper-left Y"));
        return titleHeight > 0 && clientTop - titleHeight >= 0;
      },
      30000);
  ASSERT_GT(titleHeight, 0) << "the window manager gave the window no title bar:\n" << info.toStdString();
  EXPECT_TRUE(onScreen) << "the title bar lies above the screen:\n" << info.toStdString();
}

// On a screen exactly 768 rows high the editor covers the whole screen; the
// menu bar that the pointer at the top edge shows takes its rows from the
// picture, and the window stays the screen's size and full screen.
TEST(ProgramWindows, the_menu_bar_of_a_full_screen_editor_keeps_the_window_on_the_screen) {
  if (!ToolsThere()) GTEST_SKIP() << "needs Xvfb, jwm, xdotool, xwininfo and xprop";
  EditorOnDisplay desktop;
  ASSERT_EQ(desktop.Start("1366x768x24"), "");
  const QString window = desktop.Window(1366);
  ASSERT_FALSE(window.isEmpty()) << "the editor did not cover the screen";
  const auto covers = [&] {
    const QString info = desktop.Info(window);
    return Field(info, QStringLiteral("Absolute upper-left X")) == 0 &&
           Field(info, QStringLiteral("Absolute upper-left Y")) == 0 && Field(info, QStringLiteral("Width")) == 1366 &&
           Field(info, QStringLiteral("Height")) == 768;
  };
  ASSERT_TRUE(QTest::qWaitFor(covers, 30000)) << desktop.Info(window).toStdString();
  // The pointer to the top edge shows the menu bar, then back into the picture.
  for (int round = 0; round < 2; ++round) {
    desktop.MovePointer(500, 0);
    QTest::qWait(1000);
    EXPECT_TRUE(covers()) << "with the menu bar shown:\n" << desktop.Info(window).toStdString();
    desktop.MovePointer(500, 300);
    QTest::qWait(300);
    desktop.MovePointer(520, 400);
    QTest::qWait(1000);
    EXPECT_TRUE(covers()) << "with the menu bar hidden again:\n" << desktop.Info(window).toStdString();
  }
}

}  // namespace
