// The clean-exit record and the offer to reload the newest automatic backup.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/package/tv_data.h"
#include "engine/util/folders.h"
#include "engine/util/registry.h"
#include "korvel/shell/app_profile.h"
#include "korvel/shell/korvel_app.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/paths.h"
#include "tests/korvel/shell/fake_shell_windows.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace {

using korvel::shell::ShellServices;
using korvel::shell::testing::FakeShellWindows;

// Compared whole with the box text, so the leading full-width space and the line break count too.
constexpr const char* kQuestion = "　ご迷惑をおかけしております。\n直前のエディットデータを読み込みますか？";
constexpr const char* kNewProject = "新規プロジェクト";

// The edit data as far as recovery reaches it: which paths load, and what was done.
struct FakeEditData {
  // Matched byte for byte against the path handed to openProjectFile, so fill it with the same
  // strings that Backup() builds.
  std::set<std::string> loadable;  // CP932 paths
  // CP932 as well. While it is empty, the tests expect the backup's own path as the title.
  std::string source;              // the project the loaded backup was made from
  // Grows over all runs of one test, because nothing clears it between Run calls.
  std::vector<std::string> log;

  // The lambdas capture this object, so it has to stay in place for as long as an app built from
  // them is running.
  ShellServices Services() {
    ShellServices s;
    s.mountPackages = [] {};
    s.openProjectFile = [this](const char* path) {
      log.push_back("Open " + os::Cp932ToUtf8(path));
      // 0 means loaded and 1 means failed. A refused path has already been logged, so failed
      // attempts show up in the order they were made.
      return loadable.count(path) ? 0 : 1;
    };
    s.resetToNewProject = [this] { log.push_back("Reset"); };
    s.setReadOnlyProject = [this](int v) { log.push_back("ReadOnly " + std::to_string(v)); };
    s.updateTimelineGui = [this] { log.push_back("UpdateTimelineGui"); };
    s.onProjectReplaced = [this](int v) { log.push_back("Replaced " + std::to_string(v)); };
    s.snapshotAllPanels = [this] { log.push_back("Snapshot"); };
    s.backupSourcePath = [this] { return source; };
    return s;
  }
};

class CrashRecovery : public ::testing::Test {
 protected:
  void SetUp() override {
    // Render settings exist: no first-run notice among the boxes.
    WriteRegDword("HKEY_CURRENT_USER\\Software\\Tevora\\TevoraKorvel", "HDR", 0);
  }

  // CP932 path. The digit is appended to a literal 0, so i must stay within 0 to 9: Backup(2) ends
  // in /tmpSave02.edf. Lower numbers are the newer backups.
  static std::string Backup(int i) {
    return GetUserDataFolder() + "/tmpSave0" + std::to_string(i) + ".edf";
  }
  // The content can be a mere stub, because FakeEditData::loadable decides whether a numbered file
  // loads.
  static void WriteBackup(int i) { testsupport::WriteFileBytes(os::ToFileSystemPath(Backup(i)), "TVDATA"); }

  // One run of the editor up to its first idle pass; exits cleanly when asked.
  void Run(bool cleanExit) {
    // Windows and app are new in each run, so what one run leaves for the next lies in the stored
    // profile, the backup files and edit.
    FakeShellWindows windows;
    CTevoraKorvelApp app(windows, edit.Services());
    ASSERT_TRUE(app.InitInstance());
    // Expected to be 1 however the offer ends: nothing asked, reloaded, cancelled or no backup
    // readable.
    EXPECT_EQ(app.OfferCrashRecovery(), 1);
    // Replaced rather than appended, so a test sees the titles of its last run.
    titles = windows.titles;
    // Leaving out ExitInstance plays the crash: the stored flag stays at 1 for the next run.
    if (cleanExit) app.ExitInstance();
  }

  // Reads the stored value through a profile of its own, not through the app. The default 0xFFFF
  // keeps a missing entry apart from a stored 0 or 1.
  static int Flag() {
    korvel::shell::AppProfile profile;
    profile.SetRegistryKey("Tevora", os::Utf8ToCp932("Tevora －コルヴェル－"));
    return profile.GetProfileInt("Settings", "forced termination", 0xFFFF);
  }

  // Declared first, so the temporary home exists before the other members and is removed after
  // them.
  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
  FakeEditData edit;
  std::vector<std::string> titles;
};

// A backup lies ready in both runs, so it is the flag alone that keeps the question away.
TEST_F(CrashRecovery, AFirstRunOrACleanExitAsksNothingAndStartsANewProject) {
  WriteBackup(0);
  Run(true);  // "forced termination" missing
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(titles, std::vector<std::string>{kNewProject});
  EXPECT_EQ(Flag(), 0);
  Run(true);  // 0 from the clean exit
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_TRUE(edit.log.empty());
}

TEST_F(CrashRecovery, TheFlagIsSetWhileTheEditorRunsAndClearedByACleanExit) {
  Run(false);
  EXPECT_EQ(Flag(), 1);
  WriteBackup(0);
  // The second run starts with the flag at 1 and finds a backup, so the question does come up and
  // needs an answer.
  boxes.Answer(os::IDCANCEL);
  Run(true);
  EXPECT_EQ(Flag(), 0);
}

TEST_F(CrashRecovery, AfterAnUncleanExitOfferOnceAndReloadTheNewestBackupAsReadOnly) {
  Run(false);
  WriteBackup(0);
  WriteBackup(1);
  edit.loadable = {Backup(0), Backup(1)};
  boxes.Answer(os::IDOK);
  Run(true);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TextUtf8(), kQuestion);
  EXPECT_EQ(boxes.Last().flags, os::MB_OKCANCEL | os::MB_ICONWARNING);
  // Compared whole: a second Open for backup 01, which would load too, fails the test, as does
  // marking the project read-only before it is open.
  const std::vector<std::string> expected = {"Open " + os::Cp932ToUtf8(Backup(0)), "ReadOnly 1", "UpdateTimelineGui",
                                             "Replaced 0", "Snapshot"};
  EXPECT_EQ(edit.log, expected);
  EXPECT_EQ(titles, std::vector<std::string>{os::Cp932ToUtf8(Backup(0))});
  // The clean exit after the recovery: the next start asks nothing.
  Run(true);
  // Boxes are counted over the whole test, so another offer would make this 2.
  EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(CrashRecovery, ABackupThatNamesItsProjectIsTitledWithThatProject) {
  Run(false);
  WriteBackup(0);
  edit.loadable = {Backup(0)};
  // Stored as CP932 like a path inside the editor; the fake window turns it back into UTF-8 for
  // the title.
  edit.source = os::Utf8ToCp932("/home/me/作品.edf");
  boxes.Answer(os::IDOK);
  Run(true);
  EXPECT_EQ(titles, std::vector<std::string>{"/home/me/作品.edf"});
  EXPECT_TRUE(std::find(edit.log.begin(), edit.log.end(), "ReadOnly 1") != edit.log.end());
}

TEST_F(CrashRecovery, AFreshBackupLeftCompleteIsOfferedBeforeTheNumberedOnes) {
  Run(false);
  WriteBackup(0);
  const std::string fresh = GetUserDataFolder() + "/tmpSaveNew.edf";
  // A whole container, as the backup writer completes it before the rotation.
  ASSERT_EQ(WriteTvData("EDT", 3, nullptr, kTvKindEditData, fresh.c_str()), S_OK);
  // Both would load, so the first Open entry depends on the order of the attempts alone.
  edit.loadable = {fresh, Backup(0)};
  boxes.Answer(os::IDOK);
  Run(true);
  ASSERT_FALSE(edit.log.empty());
  EXPECT_EQ(edit.log.front(), "Open " + os::Cp932ToUtf8(fresh));
}

TEST_F(CrashRecovery, CancelStartsANewProjectWithoutLoading) {
  Run(false);
  WriteBackup(0);
  // The backup could be loaded, so the empty log below comes from the answer and not from a failed
  // attempt.
  edit.loadable = {Backup(0)};
  boxes.Answer(os::IDCANCEL);
  Run(true);
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_TRUE(edit.log.empty());
  EXPECT_EQ(titles, std::vector<std::string>{kNewProject});
}

TEST_F(CrashRecovery, ABackupThatCannotBeReadGivesWayToTheNextOlderOne) {
  Run(false);
  WriteBackup(0);
  WriteBackup(2);  // 01 is missing
  edit.loadable = {Backup(2)};
  boxes.Answer(os::IDOK);
  Run(true);
  // Backup 00 exists but is refused, and 01 leaves no entry because a file that does not exist is
  // not tried.
  const std::vector<std::string> opened = {"Open " + os::Cp932ToUtf8(Backup(0)), "Open " + os::Cp932ToUtf8(Backup(2))};
  // Stops the test before begin() + 2 could run past the end of a shorter log.
  ASSERT_GE(edit.log.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(edit.log.begin(), edit.log.begin() + 2), opened);
  EXPECT_EQ(titles, std::vector<std::string>{os::Cp932ToUtf8(Backup(2))});
}

// The box names the backup with every letter of the user's folder names,
// those CP932 lacks as well.
TEST_F(CrashRecovery, WhenNoBackupLoadsItSaysSoAndStaysOnANewProject) {
  const testsupport::TempHome named("José-한글");
  // SetUp wrote this value before the second home existed, so it is written again for the new one.
  WriteRegDword("HKEY_CURRENT_USER\\Software\\Tevora\\TevoraKorvel", "HDR", 0);
  Run(false);
  WriteBackup(0);
  boxes.Answer(os::IDOK);
  Run(true);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Last().TextUtf8(), "[ " + os::Cp932ToUtf8(Backup(0)) + " ] の読み込みに失敗しました");
  // Checks the folder name on its own: if the conversion lost these letters, both sides of the
  // comparison above would lose them alike and still match.
  EXPECT_NE(boxes.Last().TextUtf8().find("/tevora-home-José-한글-"), std::string::npos) << boxes.Last().TextUtf8();
  const std::vector<std::string> expected = {"Open " + os::Cp932ToUtf8(Backup(0)), "Reset"};
  EXPECT_EQ(edit.log, expected);
  EXPECT_EQ(titles, std::vector<std::string>{kNewProject});
}

TEST_F(CrashRecovery, WithoutAnyBackupThereIsNothingToOffer) {
  // Leaves the flag at 1, so the missing files are the reason that nothing is asked.
  Run(false);
  Run(true);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(titles, std::vector<std::string>{kNewProject});
  EXPECT_EQ(Flag(), 0);
}

}  // namespace
