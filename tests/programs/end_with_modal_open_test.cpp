// A program asked to end with SIGTERM while a modal dialog or a message box
// of its waits for an answer ends within seconds with status 0, as a normal
// exit ends it: the loops of the dialog and the box end unanswered, nothing a
// question offered is done, and the program's own close runs (its settings
// saved, Korvel's record of a clean end written, a movie run stopped as its
// abort stops it). On a real X display with a window manager, where the
// dialogs can be seen and opened with the keyboard and the pointer; skipped
// where Xvfb, the window manager or the X tools are missing.
#include <gtest/gtest.h>
#include <signal.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "korvel/movie/movie_render_settings.h"
#include "korvel/shell/project_file_names.h"
#include "korvel/shell/shell_limits.h"
#include "platform/os/paths.h"
#include "platform/os/registry.h"
#include "tests/programs/desktop_session.h"
#include "tests/programs/loop_waits.h"
#include "tests/programs/korvel_profile_values.h"
#include "tests/support/sample_data.h"

namespace {

// Korvel's main window in its default size, and the movie dialog's size and
// the places of its range end and its start button, from its bottom right.
constexpr int kKorvelMainWidth = 1288;
constexpr int kMovieDialogWidth = 1026;
constexpr int kRangeEndX = 694, kRangeEndY = 76;
constexpr int kStartFromRight = 172, kStartFromBottom = 23;
// The launcher's menu, and its Pindle item in it.
constexpr int kLauncherWidth = 503;
constexpr int kPindleItemX = 459, kPindleItemY = 109;

using testsupport::ForcedTerminationValue;
using testsupport::KorvelProfile;
using testsupport::MarkKorvelStartedBefore;

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Once the program shows this many windows; false when they did not come.
bool WaitForWindowCount(const testsupport::DesktopSession& desktop, int count, int timeoutMs = 180000) {
  return QTest::qWaitFor([&] { return desktop.Windows().size() >= count; }, timeoutMs);
}

// Sends SIGTERM and waits for the end; the bound only guards against a hang
// (a box that keeps the program waiting). True when it ended with status 0.
::testing::AssertionResult EndsWithStatus0OnSigterm(testsupport::DesktopSession& desktop) {
  QProcess& program = desktop.Program();
  if (kill(static_cast<pid_t>(program.processId()), SIGTERM) != 0)
    return ::testing::AssertionFailure() << "no signal sent";
  if (!program.waitForFinished(60000)) return ::testing::AssertionFailure() << "still running a minute after SIGTERM";
  if (program.exitStatus() != QProcess::NormalExit) return ::testing::AssertionFailure() << "crashed";
  if (program.exitCode() != 0) return ::testing::AssertionFailure() << "status " << program.exitCode();
  return ::testing::AssertionSuccess();
}

// Once the program's loop (its own, a dialog's or a box's) waits for input.
bool LoopWaits(testsupport::DesktopSession& desktop) {
  return testsupport::WaitUntilItsLoopWaits(desktop.Program().processId());
}

constexpr char kNeedsDesktop[] = "needs Xvfb, jwm, xdotool, xwininfo and xprop";

TEST(EndWithModalOpen, korvel_with_its_recovery_question_open_ends_cleanly_and_keeps_the_backup) {
  if (!testsupport::DesktopToolsThere()) GTEST_SKIP() << kNeedsDesktop;
  testsupport::DesktopSession desktop;
  ASSERT_EQ(desktop.StartDesktop("1600x1200x24"), "");
  MarkKorvelStartedBefore();
  // The last start ended by force and left a backup: the start asks whether
  // to reload it (OK / Cancel).
  ASSERT_TRUE(KorvelProfile().WriteProfileInt(korvel::shell::kSettingsSection,
                                              korvel::shell::kForcedTerminationValue, 1));
  const std::filesystem::path backup = os::ToFileSystemPath(korvel::shell::BackupFilePath(0));
  std::filesystem::create_directories(backup.parent_path());
  std::filesystem::copy_file(testsupport::SampleDataPath() / "database" / "sample_01.edf", backup);
  const std::string backupBytes = FileBytes(backup);

  ASSERT_EQ(desktop.StartProgram(TEVORA_KORVEL_PROGRAM), "");
  ASSERT_TRUE(WaitForWindowCount(desktop, 2)) << "no recovery question";
  ASSERT_TRUE(LoopWaits(desktop)) << "the box's loop does not wait";
  EXPECT_TRUE(EndsWithStatus0OnSigterm(desktop));
  EXPECT_EQ(ForcedTerminationValue(), 0) << "the end was not recorded as a clean one";
  EXPECT_EQ(FileBytes(backup), backupBytes);
}

// Korvel with the sample project and the movie dialog open, its output set
// to out/m.avi in the home.
class EndWithMovieDialogOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::DesktopToolsThere()) GTEST_SKIP() << kNeedsDesktop;
    ASSERT_EQ(desktop.StartDesktop("1600x1200x24"), "");
    MarkKorvelStartedBefore();
    output = desktop.Home() / "out" / "m.avi";
    const std::filesystem::path settings = korvel::movie::MovieRenderSettingsPath();
    korvel::movie::MovieRenderSettings s = korvel::movie::LoadMovieRenderSettings(settings);
    s.OutputPath = output.string();
    std::filesystem::create_directories(output.parent_path());
    std::filesystem::create_directories(settings.parent_path());
    ASSERT_TRUE(korvel::movie::SaveMovieRenderSettings(settings, s));
    const std::filesystem::path project = testsupport::SampleDataPath() / "database" / "sample_01.edf";
    ASSERT_EQ(desktop.StartProgram(TEVORA_KORVEL_PROGRAM, {QString::fromStdString(project.string())}), "");
    ASSERT_FALSE(desktop.WaitForWindow(kKorvelMainWidth).isEmpty()) << "the editor's window did not come up";
    ASSERT_TRUE(QTest::qWaitFor([] { return ForcedTerminationValue() == 1; }, 180000)) << "the editor is not up";
    const QString main = desktop.WaitForWindow(kKorvelMainWidth);
    desktop.Key("alt+f");
    ASSERT_FALSE(desktop.WaitForOtherWindow(main).isEmpty()) << "no file menu";
    ASSERT_TRUE(LoopWaits(desktop));
    desktop.Key("w");
    dialog = desktop.WaitForWindow(kMovieDialogWidth, 60000);
    ASSERT_FALSE(dialog.isEmpty()) << "no movie dialog";
    ASSERT_TRUE(LoopWaits(desktop)) << "the dialog's loop does not wait";
  }

  testsupport::DesktopSession desktop;
  std::filesystem::path output;
  QString dialog;
};

TEST_F(EndWithMovieDialogOpen, korvel_with_the_movie_dialog_open_ends_cleanly_after_the_dialog_closes) {
  // The dialog read its settings as it opened; its close writes them again.
  const std::filesystem::path settings = korvel::movie::MovieRenderSettingsPath();
  ASSERT_TRUE(std::filesystem::remove(settings));
  EXPECT_TRUE(EndsWithStatus0OnSigterm(desktop));
  EXPECT_EQ(ForcedTerminationValue(), 0) << "the end was not recorded as a clean one";
  EXPECT_TRUE(std::filesystem::exists(settings)) << "the dialog did not close as its close button closes it";
}

void ClickStart(testsupport::DesktopSession& desktop, const QString& dialog) {
  const testsupport::ScreenRect r = desktop.Rect(dialog);
  desktop.Click(r.x + r.width - kStartFromRight, r.y + r.height - kStartFromBottom);
}

// Whether a segment lies in folder or below it (in the run's own folder).
bool AnySegmentIn(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
    if (entry.path().filename().string().find("_buf") != std::string::npos) return true;
  return false;
}

TEST_F(EndWithMovieDialogOpen, korvel_stops_a_movie_run_as_its_abort_does_and_leaves_no_segments) {
  // The whole project, a run of many seconds: signalled once its frames go
  // into their first segment.
  ClickStart(desktop, dialog);
  ASSERT_TRUE(QTest::qWaitFor([&] { return AnySegmentIn(output.parent_path()); }, 60000)) << "the run did not start";
  EXPECT_TRUE(EndsWithStatus0OnSigterm(desktop));
  EXPECT_EQ(ForcedTerminationValue(), 0) << "the end was not recorded as a clean one";
  EXPECT_FALSE(AnySegmentIn(output.parent_path())) << "the run's segments were left behind";
  EXPECT_FALSE(std::filesystem::exists(output));
}

TEST_F(EndWithMovieDialogOpen, korvel_with_the_finished_movie_box_open_inside_the_run_ends_cleanly) {
  // A short range, 0 to frame 48: the run ends in its box "ムービー出力が完了しました。".
  const testsupport::ScreenRect r = desktop.Rect(dialog);
  desktop.Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(r.x + kRangeEndX),
                                          QString::number(r.y + kRangeEndY), QStringLiteral("click"),
                                          QStringLiteral("--repeat"), QStringLiteral("3"), QStringLiteral("1")});
  // The X server hands the program the clicks, the keys and the last click in this order.
  desktop.Run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("48")});
  desktop.Key("Tab");
  ClickStart(desktop, dialog);
  ASSERT_TRUE(WaitForWindowCount(desktop, 3, 120000)) << "no box at the run's end";
  ASSERT_TRUE(LoopWaits(desktop)) << "the box's loop does not wait";
  ASSERT_TRUE(std::filesystem::exists(output)) << "the box came before the movie";
  EXPECT_TRUE(EndsWithStatus0OnSigterm(desktop));
  EXPECT_EQ(ForcedTerminationValue(), 0) << "the end was not recorded as a clean one";
  EXPECT_GT(std::filesystem::file_size(output), 0u);
  EXPECT_FALSE(AnySegmentIn(output.parent_path()));
}

TEST(EndWithModalOpen, the_launcher_with_its_box_of_an_editor_that_did_not_start_ends_cleanly) {
  if (!testsupport::DesktopToolsThere()) GTEST_SKIP() << kNeedsDesktop;
  testsupport::DesktopSession desktop;
  ASSERT_EQ(desktop.StartDesktop("1600x1200x24"), "");
  // The launcher alone in a folder: the editor it is asked for is not there.
  const std::filesystem::path alone = desktop.Home() / "alone" / "Tevora";
  std::filesystem::create_directories(alone.parent_path());
  std::filesystem::copy_file(TEVORA_LAUNCHER_PROGRAM, alone);
  ASSERT_EQ(desktop.StartProgram(alone.c_str()), "");
  const QString menu = desktop.WaitForWindow(kLauncherWidth);
  ASSERT_FALSE(menu.isEmpty()) << "no menu";
  ASSERT_TRUE(LoopWaits(desktop));
  const testsupport::ScreenRect r = desktop.Rect(menu);
  desktop.Click(r.x + kPindleItemX, r.y + kPindleItemY);
  ASSERT_FALSE(desktop.WaitForOtherWindow(menu).isEmpty()) << "no box";
  ASSERT_TRUE(LoopWaits(desktop)) << "the box's loop does not wait";
  EXPECT_TRUE(EndsWithStatus0OnSigterm(desktop));
}

struct EditorCase {
  const char* name;
  const char* program;
  const char* registrySubKey;  // below HKEY_CURRENT_USER
};
void PrintTo(const EditorCase& c, std::ostream* out) { *out << c.name; }

class EditorEndsWithBoxOpen : public ::testing::TestWithParam<EditorCase> {};

TEST_P(EditorEndsWithBoxOpen, an_editor_with_a_message_box_open_ends_cleanly_and_saves_its_settings) {
  if (!testsupport::DesktopToolsThere()) GTEST_SKIP() << kNeedsDesktop;
  const EditorCase& c = GetParam();
  testsupport::DesktopSession desktop;
  ASSERT_EQ(desktop.StartDesktop("1600x1200x24"), "");
  // A file that is no character or costume: opening it from the command line
  // ends in the box telling that it could not be read.
  const std::filesystem::path broken = desktop.Home() / "broken.dat";
  std::ofstream(broken, std::ios::binary) << std::string(3000, '\x5a');
  ASSERT_EQ(desktop.StartProgram(c.program, {QString::fromStdString(broken.string())}), "");
  ASSERT_TRUE(WaitForWindowCount(desktop, 2)) << "no box";
  ASSERT_TRUE(LoopWaits(desktop)) << "the box's loop does not wait";
  // The editor writes its settings when its window closes.
  ASSERT_FALSE(os::RegistryQueryValue(os::kHkeyCurrentUser, c.registrySubKey, "ScreenMode"));
  EXPECT_TRUE(EndsWithStatus0OnSigterm(desktop));
  EXPECT_TRUE(os::RegistryQueryValue(os::kHkeyCurrentUser, c.registrySubKey, "ScreenMode"))
      << "the window's close did not run";
}

INSTANTIATE_TEST_SUITE_P(Editors, EditorEndsWithBoxOpen,
                         ::testing::Values(EditorCase{"pindle", TEVORA_PINDLE_PROGRAM, "Software\\Tevora\\Pindle"},
                                           EditorCase{"ostra", TEVORA_OSTRA_PROGRAM, "Software\\Tevora\\Ostra"}),
                         [](const ::testing::TestParamInfo<EditorCase>& info) { return std::string(info.param.name); });

}  // namespace
