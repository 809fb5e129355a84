// The start-up sequence of the application object, its exit record and the
// single-instance lock.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/util/folders.h"
#include "engine/util/registry.h"
#include "korvel/shell/korvel_app.h"
#include "platform/os/command_line.h"
#include "platform/os/cp932.h"
#include "platform/os/named_mutex.h"
#include "platform/os/paths.h"
#include "tests/korvel/shell/fake_shell_windows.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace {

using korvel::shell::ShellServices;
using korvel::shell::WindowRect;
using korvel::shell::testing::FakeShellWindows;

constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Tevora\\TevoraKorvel";
constexpr const char* kAnotherEditorRuns = "Tevora 関連のプログラムが起動しているため、起動できません";
constexpr const char* kFirstRunNotice = "初期設定ではオプションの設定は全てオフになっています。";

// Runs the application object against fake windows that log their calls and message boxes that are
// counted and kept, so a test can check the order of a start, its notices and what it leaves in
// the settings store.
class StartUp : public ::testing::Test {
 protected:
  // Replaces package mounting with a function that does nothing, so a start needs no packages.
  // Tests add further callbacks to the returned copy before they build the application.
  static ShellServices Services() {
    ShellServices services;
    services.mountPackages = [] {};
    return services;
  }

  // Worked out on each call rather than kept, so it follows a home that a test sets up after the
  // fixture's own.
  std::filesystem::path FaceFolder() const { return os::ToFileSystemPath(GetUserDataFolder() + "/facedat"); }

  // Declared first, so it is destroyed last, after the boxes and the windows.
  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
  FakeShellWindows windows;
};

TEST_F(StartUp, RunsSplashCatalogueMainWindowAndPlacementInOrder) {
  bool catalogueLoaded = false;
  ShellServices services = Services();
  services.loadContentCatalog = [&] {
    catalogueLoaded = true;
    // Logs into the same list as the windows, which fixes the place of the catalogue load: after
    // the splash is shown and before progress 2.
    windows.calls.push_back("Catalogue");
  };
  CTevoraKorvelApp app(windows, services);
  ASSERT_TRUE(app.InitInstance());
  EXPECT_TRUE(catalogueLoaded);
  // The progress is set to 0 before the splash appears, and the main window is shown only once the
  // splash is gone.
  const std::vector<std::string> expected = {
      "CreateSplash", "Progress 0", "ShowSplash", "Catalogue", "Progress 2", "Progress 5", "ProcessShellCommand",
      "Progress 100", "Text Tevora -コルヴェル-", "DestroySplash", "ShowNormal", "Update"};
  EXPECT_EQ(windows.calls, expected);
  EXPECT_NE(app.GetRecentFileList(), nullptr);
  app.ExitInstance();
}

TEST_F(StartUp, WithoutASplashDrivesNoProgress) {
  windows.splashWorks = false;
  CTevoraKorvelApp app(windows, Services());
  ASSERT_TRUE(app.InitInstance());
  for (const std::string& call : windows.calls) {
    // rfind with position 0 can match only at the start of the string, so this is a prefix test
    // that covers any progress value.
    EXPECT_EQ(call.rfind("Progress", 0), std::string::npos) << call;
    EXPECT_NE(call, "ShowSplash");
    EXPECT_NE(call, "DestroySplash");
  }
}

TEST_F(StartUp, AFailedShellCommandEndsTheStartUpWithTheSplashGone) {
  windows.shellCommandWorks = false;
  CTevoraKorvelApp app(windows, Services());
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(windows.calls.back(), "DestroySplash");
  EXPECT_FALSE(windows.Called("ShowNormal"));
  // The store is empty here, which would bring up the first-run notice on a start that succeeds; a
  // failed shell command ends the start without it.
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(StartUp, RestoresAStoredRectangleOrTheMaximisedState) {
  // W and H hold the right and bottom edges, not sizes: the stored window is 1200 wide (1300 -
  // 100) and 850 high (1000 - 150).
  WriteRegDword(kKey, "MainWndX", 100);
  WriteRegDword(kKey, "MainWndY", 150);
  WriteRegDword(kKey, "MainWndW", 1300);
  WriteRegDword(kKey, "MainWndH", 1000);
  {
    CTevoraKorvelApp app(windows, Services());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_EQ(windows.moves.size(), 1u);
    EXPECT_EQ(windows.moves[0], (WindowRect{100, 150, 1300, 1000}));
    // Gives up the single-instance lock, which the second application in this process needs for
    // its own start.
    app.ExitInstance();
  }
  // The rectangle stays in the store, but the maximised flag wins: the second start makes no move
  // at all.
  WriteRegDword(kKey, "MainWndMax", 1);
  FakeShellWindows second;
  CTevoraKorvelApp app(second, Services());
  ASSERT_TRUE(app.InitInstance());
  EXPECT_TRUE(second.Called("ShowMaximized"));
  EXPECT_FALSE(second.Called("ShowNormal"));
  EXPECT_TRUE(second.moves.empty());
}

TEST_F(StartUp, ShowsTheFirstRunNoticeOnceAndOnlyWithoutRenderSettings) {
  {
    CTevoraKorvelApp app(windows, Services());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().TextUtf8(), kFirstRunNotice);
    EXPECT_EQ(boxes.Last().TitleUtf8(), "Tevora －コルヴェル－");
    // A missing value reads as 0xFFFF, so 0 here proves that the notice left its record.
    EXPECT_EQ(app.GetRegistryInt("Settings", "First exec"), 0);
    app.ExitInstance();
  }
  FakeShellWindows second;
  CTevoraKorvelApp app(second, Services());
  ASSERT_TRUE(app.InitInstance());
  // The counter runs across both starts, so it still shows the one box of the first.
  EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(StartUp, AFirstRunWithRenderSettingsStaysQuietButIsRecorded) {
  // The presence of the value counts, not its content: a stored HDR of 0 keeps the notice away as
  // well.
  WriteRegDword(kKey, "HDR", 1);
  CTevoraKorvelApp app(windows, Services());
  ASSERT_TRUE(app.InitInstance());
  EXPECT_TRUE(app.RenderSettingsExisted());
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(app.GetRegistryInt("Settings", "First exec"), 0);
}

TEST_F(StartUp, CreatesTheFaceFolderWithTheFoldersAboveIt) {
  // The folder above is missing too, so creating just the last level would fail.
  ASSERT_FALSE(std::filesystem::exists(FaceFolder().parent_path()));
  CTevoraKorvelApp app(windows, Services());
  ASSERT_TRUE(app.InitInstance());
  EXPECT_TRUE(std::filesystem::is_directory(FaceFolder()));
}

// The box names the folder with every letter of the user's folder names,
// those CP932 lacks as well.
TEST_F(StartUp, AFaceFolderThatCannotBeMadeIsReportedAndStartUpGoesOn) {
  // Takes over from the fixture's home for this test, so it has to exist before any path is asked
  // for or any value is written.
  const testsupport::TempHome named("José-한글");
  WriteRegDword(kKey, "HDR", 1);  // no first-run notice
  // A plain file in the place of the parent folder makes the creation fail.
  testsupport::WriteFileBytes(FaceFolder().parent_path(), "not a folder");
  CTevoraKorvelApp app(windows, Services());
  EXPECT_TRUE(app.InitInstance());
  ASSERT_EQ(boxes.Count(), 1u);
  const std::string expected = "[ " + os::Cp932ToUtf8(GetUserDataFolder() + "/facedat") +
                               " ] の作成に失敗しました\nお手数ですが、上記のフォルダを手動で作成してください";
  EXPECT_EQ(boxes.Last().TextUtf8(), expected);
  // Guards the comparison above: had the expected text and the box lost the same letters, they
  // would still be equal.
  EXPECT_NE(expected.find("/tevora-home-José-한글-"), std::string::npos) << expected;
}

TEST_F(StartUp, ASecondEditorOfTheSuiteIsRefusedBeforeAnyWindow) {
  os::NamedMutex other;
  // The same name the application locks at its start; holding it here plays the part of the other
  // running editor.
  ASSERT_EQ(other.Acquire("A5555B71-A5D6-4903-B6A0-D19C9A27C524"), os::NamedMutex::Result::kOwned);
  CTevoraKorvelApp app(windows, Services());
  EXPECT_FALSE(app.InitInstance());
  EXPECT_TRUE(windows.calls.empty());
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TextUtf8(), kAnotherEditorRuns);
  // The refused start leaves the running editor's records alone.
  app.ExitInstance();
  // The refused start did not own the lock, so its exit must not write the end record; the value
  // is still missing and reads as 0xFFFF.
  EXPECT_EQ(app.GetRegistryInt("Settings", "forced termination"), 0xFFFF);
}

TEST_F(StartUp, ALockLeftByAKilledEditorDoesNotBlockTheNextStart) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // The lock has to be left behind by a real process that dies, so a child takes it and is killed.
  // The pipe tells the parent that the lock was taken before the child died.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    os::NamedMutex held;
    const char ok = held.Acquire("A5555B71-A5D6-4903-B6A0-D19C9A27C524") == os::NamedMutex::Result::kOwned;
    (void)!write(ready[1], &ok, 1);
    // SIGKILL cannot be handled, so neither the destructor of the lock nor an exit handler runs.
    // The _exit after it keeps the child out of the rest of the test should raise ever return.
    raise(SIGKILL);
    _exit(0);
  }
  char ok = 0;
  // Blocks until the child has tried to take the lock; the byte is 1 only if it became the owner.
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 1);
  int status = 0;
  // The child must be gone before the application starts, or its lock could still be held. The
  // signal check below rules out an ordinary exit.
  waitpid(child, &status, 0);
  close(ready[0]);
  close(ready[1]);
  ASSERT_TRUE(WIFSIGNALED(status));

  CTevoraKorvelApp app(windows, Services());
  EXPECT_TRUE(app.InitInstance());
}

TEST_F(StartUp, ExitReleasesTheLockAndRecordsTheCleanEnd) {
  CTevoraKorvelApp app(windows, Services());
  ASSERT_TRUE(app.InitInstance());
  os::NamedMutex other;
  // The lock also excludes a second holder in the same process. After ExitInstance the same object
  // can take it.
  EXPECT_EQ(other.Acquire("A5555B71-A5D6-4903-B6A0-D19C9A27C524"), os::NamedMutex::Result::kAlreadyHeld);
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(other.Acquire("A5555B71-A5D6-4903-B6A0-D19C9A27C524"), os::NamedMutex::Result::kOwned);
  EXPECT_EQ(app.GetRegistryInt("Settings", "forced termination"), 0);
}

TEST_F(StartUp, TheRecentFileListIsKeptAcrossRuns) {
  {
    CTevoraKorvelApp app(windows, Services());
    // There is no list before InitInstance, so callers must not use the pointer earlier.
    EXPECT_EQ(app.GetRecentFileList(), nullptr);
    ASSERT_TRUE(app.InitInstance());
    app.GetRecentFileList()->Add("/p/a.edf");
    // The entry reaches the second application through the exit, which stores the list; the two
    // objects share nothing but the home.
    app.ExitInstance();
  }
  FakeShellWindows second;
  CTevoraKorvelApp app(second, Services());
  ASSERT_TRUE(app.InitInstance());
  ASSERT_EQ(app.GetRecentFileList()->GetSize(), 1);
  EXPECT_EQ((*app.GetRecentFileList())[0], "/p/a.edf");
}

// The start reads the command line, and the file it names is opened once, at
// the first idle call (when the engine holds the catalogue), by the frame; the
// title of a new project that follows does not replace the opened one's.
// The start makes the new project File › New makes, once, and then opens the
// file the command line names over it.
TEST_F(StartUp, AFileNamedOnTheCommandLineIsOpenedOnceAtTheFirstIdleCallAndKeepsItsTitle) {
  WriteRegDword(kKey, "HDR", 0);  // no first-run notice
  // opens is what the fake answers when asked to open the file, opened lists the paths it should
  // be asked for, and titles the captions set by the end. In the last case "-x" is not taken for a
  // file, and the failed open leaves the new project's title.
  const struct {
    const char* what;
    std::vector<const char*> argv;
    bool opens;
    std::vector<std::string> opened;
    std::vector<std::string> titles;
  } cases[] = {
      {"no file", {"Korvel"}, true, {}, {"新規プロジェクト"}},
      {"a file that opens", {"Korvel", "/p/キャラ_café.edf"}, true, {"/p/キャラ_café.edf"}, {}},
      {"a file that does not open", {"Korvel", "-x", "/p/bad.edf"}, false, {"/p/bad.edf"}, {"新規プロジェクト"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own fake, so calls and titles do not add up across cases.
    FakeShellWindows w;
    w.openAtStartWorks = c.opens;
    ShellServices services = Services();
    services.resetToNewProject = [&w] { w.calls.push_back("NewProject"); };
    CTevoraKorvelApp app(w, services);
    ASSERT_TRUE(app.InitInstance(os::ParseCommandLine(static_cast<int>(c.argv.size()), c.argv.data())));
    EXPECT_FALSE(w.Called("OpenProjectAtStart")) << "nothing is opened before the engine is up";
    EXPECT_FALSE(w.Called("NewProject")) << "the new project waits for the engine too";
    app.OpenCommandLineDocument();
    // The second call stands for a later idle call and must do nothing: one new project and at
    // most one open are expected below.
    app.OpenCommandLineDocument();
    EXPECT_EQ(w.openedAtStart, c.opened);
    // The full log also holds the start-up calls, so just the two calls whose order matters are
    // picked out.
    std::vector<std::string> order;
    for (const std::string& call : w.calls)
      if (call == "NewProject" || call == "OpenProjectAtStart") order.push_back(call);
    const std::vector<std::string> expected =
        c.opened.empty() ? std::vector<std::string>{"NewProject"} : std::vector<std::string>{"NewProject", "OpenProjectAtStart"};
    EXPECT_EQ(order, expected);
    // The titles are compared after this step, so a new-project title set here over that of an
    // opened file would show up.
    app.OfferCrashRecovery();
    EXPECT_EQ(w.titles, c.titles);
    // Releases the lock, so the next case can start in the same process.
    app.ExitInstance();
  }
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(StartUp, ProfileIntegersReadAsFFFFWhenMissingAndWritesFailWhenTheStoreCannotBeWritten) {
  CTevoraKorvelApp app(windows, Services());
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(app.GetRegistryInt("Settings", "no such value"), 0xFFFF);
  // A write answers 1 when the value was stored and 0 when it was not, as the last check shows
  // with a file blocking the folder.
  EXPECT_EQ(app.WriteRegistryInt("Settings", "value", 3), 1);
  EXPECT_EQ(app.GetRegistryInt("Settings", "value"), 3);
  // A file where the settings folder should be: nothing can be stored.
  std::filesystem::remove_all(os::UserConfigFolder());
  testsupport::WriteFileBytes(os::UserConfigFolder(), "x");
  EXPECT_EQ(app.WriteRegistryInt("Settings", "value", 4), 0);
}

TEST_F(StartUp, TheApplicationObjectIsReachableWhileItLives) {
  EXPECT_EQ(GetKorvelApp(), nullptr);
  {
    CTevoraKorvelApp app(windows, Services());
    // The constructor alone registers the object, without InitInstance, and its destruction clears
    // the pointer again.
    EXPECT_EQ(GetKorvelApp(), &app);
    EXPECT_EQ(app.GuiRefreshPeriod, 30);
    EXPECT_EQ(app.ProjectDirty, 0);
    EXPECT_EQ(app.PreviewCamera.PreviewCameraMode, 0);
  }
  EXPECT_EQ(GetKorvelApp(), nullptr);
}

}  // namespace

namespace {

TEST(ApplicationLocks, TakingTheFrameLockWhileHoldingTheSceneLockIsReported) {
  testsupport::TempHome home;
  FakeShellWindows windows;
  ShellServices services;
  services.mountPackages = [] {};
  CTevoraKorvelApp app(windows, services);
  // The check and its handler are process-wide, so the earlier state is kept and put back at the
  // end.
  const bool wasOn = os::LockOrderCheckEnabled();
  os::SetLockOrderCheck(true);
  std::vector<std::string> reports;
  os::SetLockOrderViolationHandler([&](const char* held, const char* requested) {
    reports.push_back(std::string(held) + " < " + requested);
  });
  {
    // The permitted order, frame before scene. Both guards end with the block, the scene lock
    // being released first.
    CCritSecLock frame(&app.GetFrameLock());
    CCritSecLock scene(&app.GetSceneLock());
  }
  EXPECT_TRUE(reports.empty());
  {
    // The reverse order. A single thread cannot deadlock on it, so only the order check can reveal
    // it.
    CCritSecLock scene(&app.GetSceneLock());
    CCritSecLock frame(&app.GetFrameLock());
  }
  // The handler holds a reference to the local vector, so it must be removed before the test
  // returns.
  os::SetLockOrderViolationHandler(nullptr);
  os::SetLockOrderCheck(wasOn);
  // One entry in all, with the held lock named first and the requested one second.
  EXPECT_EQ(reports, std::vector<std::string>{"SceneLock < FrameLock"});
}

}  // namespace
