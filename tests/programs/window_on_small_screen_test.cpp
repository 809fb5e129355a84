// On a real X display with a window manager, a character editor whose window
// is taller than the screen's free area keeps its title bar on the screen,
// where the user can reach it to move the window, and one that covers a
// screen as high as its picture stays covering it when its menu bar shows. Skipped where Xvfb, the
// window manager or the X tools are missing (scripts/install-deps.sh installs
// them all, and a CI run fails on a skip).
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <string>

#include "tests/programs/desktop_session.h"
#include "tests/support/temp_home.h"

namespace {

TEST(ProgramWindows, an_editor_taller_than_the_free_area_keeps_its_title_bar_on_the_screen) {
  if (!testsupport::DesktopToolsThere()) GTEST_SKIP() << "needs Xvfb, jwm, xdotool, xwininfo and xprop";
  // 800 rows: the window's 768-row client, its menu and its title bar do not fit.
  testsupport::DesktopSession desktop;
  ASSERT_EQ(desktop.StartDesktop("1280x800x24"), "");
  ASSERT_EQ(desktop.StartProgram(TEVORA_PINDLE_PROGRAM), "");
  const QString window = desktop.WaitForWindow(1024);
  ASSERT_FALSE(window.isEmpty()) << "the editor's window did not come up";

  // The placement follows the window manager's frame; on a loaded machine it may come late.
  QString info;
  int clientTop = 0, titleHeight = 0;
  const bool onScreen = QTest::qWaitFor(
      [&] {
        info = desktop.Info(window);
        clientTop = testsupport::XWinInfoField(info, QStringLiteral("Absolute upper-left Y"));
        titleHeight = testsupport::XWinInfoField(info, QStringLiteral("Relative upper-left Y"));
        return titleHeight > 0 && clientTop - titleHeight >= 0;
      },
      testsupport::kProgramWaitMs);
  ASSERT_GT(titleHeight, 0) << "the window manager gave the window no title bar:\n" << info.toStdString();
  EXPECT_TRUE(onScreen) << "the title bar lies above the screen:\n" << info.toStdString();
}

// On a screen exactly 768 rows high the editor covers the whole screen; the
// menu bar that the pointer at the top edge shows takes its rows from the
// picture, and the window stays the screen's size and full screen.
TEST(ProgramWindows, the_menu_bar_of_a_full_screen_editor_keeps_the_window_on_the_screen) {
  if (!testsupport::DesktopToolsThere()) GTEST_SKIP() << "needs Xvfb, jwm, xdotool, xwininfo and xprop";
  testsupport::DesktopSession desktop;
  ASSERT_EQ(desktop.StartDesktop("1366x768x24"), "");
  // The editor notes its start-up moments; the last is its first character drawn.
  const std::filesystem::path trace = desktop.Home() / "startup.trace";
  qputenv("TEVORA_STARTUP_TRACE", QByteArray::fromStdString(trace.string()));
  const std::string started = desktop.StartProgram(TEVORA_PINDLE_PROGRAM);
  qunsetenv("TEVORA_STARTUP_TRACE");
  ASSERT_EQ(started, "");
  const QString window = desktop.WaitForWindow(1366);
  ASSERT_FALSE(window.isEmpty()) << "the editor did not cover the screen";
  const auto covers = [&] {
    const testsupport::ScreenRect r = desktop.Rect(window);
    return r.x == 0 && r.y == 0 && r.width == 1366 && r.height == 768;
  };
  ASSERT_TRUE(QTest::qWaitFor(covers, 30000)) << desktop.Info(window).toStdString();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return testsupport::ReadFileBytes(trace).find("character") != std::string::npos; },
      testsupport::kProgramWaitMs))
      << "the editor did not finish its start";
  // The pointer to the top edge shows the menu bar over the picture's top
  // rows, then back into the picture hides it again. Its entries show in the
  // black margin left of the editor's 1024-wide picture.
  const QRect menuRows(0, 0, 160, 18);
  const auto menuShown = [&] {
    const QByteArray strip = desktop.Picture(window, menuRows);
    for (qsizetype i = 3; i + 2 < strip.size(); i += 3)
      if (strip.mid(i, 3) != strip.left(3)) return true;
    return false;
  };
  ASSERT_FALSE(menuShown()) << "the menu bar shows before the pointer came to the top";
  for (int round = 0; round < 2; ++round) {
    desktop.MovePointer(500, 0);
    // The window's size follows the menu bar's layout, which comes before its picture.
    ASSERT_TRUE(QTest::qWaitFor(menuShown, testsupport::kProgramWaitMs)) << "the menu bar did not show";
    EXPECT_TRUE(covers()) << "with the menu bar shown:\n" << desktop.Info(window).toStdString();
    desktop.MovePointer(500, 300);
    desktop.MovePointer(520, 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menuShown(); }, testsupport::kProgramWaitMs))
        << "the menu bar did not hide";
    EXPECT_TRUE(covers()) << "with the menu bar hidden again:\n" << desktop.Info(window).toStdString();
  }
}

}  // namespace
