// On a real X display with a window manager, a character or costume editor
// started the second time shows the picture the first start stored as soon
// as its window is mapped, before the engine's start holds its event loop,
// however late the window manager maps the window: the manager is stopped
// while the editor shows its window and goes on once the editor is past it.
// Skipped where Xvfb, the window manager or the X tools are missing
// (scripts/install-deps.sh installs them all, and a CI run fails on a skip).
#include <gtest/gtest.h>

#include <signal.h>

#include <QTest>
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "editors/startup/start_picture.h"
#include "tests/programs/desktop_session.h"
#include "tests/programs/loop_waits.h"
#include "tests/support/temp_home.h"

namespace {

// The names of the start-up moments in the order the program noted them.
std::vector<std::string> Moments(const std::filesystem::path& trace) {
  std::vector<std::string> names;
  std::istringstream lines(testsupport::ReadFileBytes(trace));
  std::string line;
  while (std::getline(lines, line)) names.push_back(line.substr(0, line.find(' ')));
  return names;
}

bool Noted(const std::filesystem::path& trace, const char* moment) {
  const std::vector<std::string> names = Moments(trace);
  return std::find(names.begin(), names.end(), moment) != names.end();
}

// Continues the window manager however the test ends.
struct Continue {
  qint64 pid;
  ~Continue() { kill(static_cast<pid_t>(pid), SIGCONT); }
};

TEST(EditorStart, the_stored_start_picture_shows_as_soon_as_the_window_is_mapped_however_late) {
  if (!testsupport::DesktopToolsThere()) GTEST_SKIP() << "needs Xvfb, jwm, xdotool, xwininfo and xprop";
  const struct {
    const char* program;
    const char* name;
  } cases[] = {{TEVORA_PINDLE_PROGRAM, "Pindle"}, {TEVORA_OSTRA_PROGRAM, "Ostra"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::DesktopSession desktop;
    ASSERT_EQ(desktop.StartDesktop("1280x1024x24"), "");
    // The first start stores the picture of its first frame (in the home the program inherits).
    const std::filesystem::path first = desktop.Home() / "first.trace";
    qputenv("TEVORA_STARTUP_TRACE", QByteArray::fromStdString(first.string()));
    ASSERT_EQ(desktop.StartProgram(c.program), "");
    qunsetenv("TEVORA_STARTUP_TRACE");
    const std::filesystem::path picture = pindle::StartPicturePath(c.name);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Noted(first, "character") && std::filesystem::exists(picture); },
                                testsupport::kProgramWaitMs))
        << "the first start stored no picture";
    desktop.Program().terminate();
    ASSERT_TRUE(desktop.Program().waitForFinished(testsupport::kProgramWaitMs));

    // The second start, with the window manager held until the window is made.
    const std::filesystem::path second = desktop.Home() / "second.trace";
    {
      const Continue manager{desktop.WindowManagerId()};
      ASSERT_EQ(kill(static_cast<pid_t>(manager.pid), SIGSTOP), 0);
      qputenv("TEVORA_STARTUP_TRACE", QByteArray::fromStdString(second.string()));
      ASSERT_EQ(desktop.StartProgram(c.program), "");
      qunsetenv("TEVORA_STARTUP_TRACE");
      ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.Windows(false).isEmpty(); }, testsupport::kProgramWaitMs))
          << "the editor made no window";
      // The manager goes on once the editor is past showing its window: waiting
      // for its first paint (its loop asleep in poll), or already starting
      // its engine without it.
      const qint64 editor = desktop.Program().processId();
      ASSERT_TRUE(QTest::qWaitFor([&] { return Noted(second, "engine") || testsupport::AsleepInPoll(editor); },
                                  testsupport::kProgramWaitMs))
          << "the editor neither waited nor started";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Noted(second, "character"); }, testsupport::kProgramWaitMs))
        << "the second start did not finish";
    const std::vector<std::string> moments = Moments(second);
    const auto at = [&](const char* name) { return std::find(moments.begin(), moments.end(), name) - moments.begin(); };
    ASSERT_TRUE(Noted(second, "picture")) << "the stored picture was never shown";
    EXPECT_LT(at("picture"), at("engine")) << "the picture waited for the engine's start";
  }
}

}  // namespace
