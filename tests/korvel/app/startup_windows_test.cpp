// The start-up sequence with its real windows: splash, main window, placement.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include <filesystem>

#include "engine/util/registry.h"
#include "korvel/app/program_objects.h"
#include "korvel/app/qt_shell_windows.h"
#include "korvel/shell/korvel_app.h"
#include "platform/os/command_line.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/message_text.h"
#include "platform/os/registry.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace {

using korvel::app::QtShellWindows;
using korvel::shell::WindowRect;

constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Tevora\\TevoraKorvel";

korvel::shell::ShellServices Services() {
  korvel::shell::ShellServices services;
  services.mountPackages = [] {};
  return services;
}

TEST(StartUpWindows, TheSplashShowsItsTitleTextAndProgress) {
  QtShellWindows windows;
  ASSERT_TRUE(windows.CreateSplash());
  windows.ShowSplash();
  korvel::app::CSplashDialog* splash = windows.Splash();
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->windowTitle(), QString::fromUtf8("Tevora -コルヴェル- ...起動中..."));
  EXPECT_EQ(splash->size(), QSize(414, 264));
  EXPECT_FALSE(splash->isModal());
  const auto labels = splash->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0]->text(), QString::fromUtf8("起動中..."));
  EXPECT_EQ(labels[0]->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  const auto bars = splash->findChildren<QProgressBar*>();
  ASSERT_EQ(bars.size(), 1);
  EXPECT_EQ(bars[0]->minimum(), 0);
  EXPECT_EQ(bars[0]->maximum(), 100);
  windows.SetSplashProgress(25);
  EXPECT_EQ(splash->Progress(), 25);
  windows.DestroySplash();
  EXPECT_EQ(windows.Splash(), nullptr);
}

TEST(StartUpWindows, StartUpLeavesTheTitledMainWindowWhereItWasAndNoSplash) {
  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
  // Inside the 800 x 800 test screen.
  WriteRegDword(kKey, "MainWndX", 60);
  WriteRegDword(kKey, "MainWndY", 70);
  WriteRegDword(kKey, "MainWndW", 700);
  WriteRegDword(kKey, "MainWndH", 720);
  QtShellWindows windows;
  CTevoraKorvelApp app(windows, Services());
  ASSERT_TRUE(app.InitInstance());
  ASSERT_NE(windows.MainWindow(), nullptr);
  EXPECT_EQ(windows.Splash(), nullptr);
  EXPECT_TRUE(windows.MainWindow()->isVisible());
  EXPECT_EQ(windows.MainWindow()->windowTitle(), QString::fromUtf8("Tevora -コルヴェル-"));
  EXPECT_EQ(windows.MainWindow()->FrameRect(), (WindowRect{60, 70, 700, 720}));

  app.OfferCrashRecovery();
  EXPECT_EQ(windows.MainWindow()->windowTitle(), QString::fromUtf8("新規プロジェクト - Tevora -コルヴェル-"));
  windows.DestroyMainWindow();
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST(StartUpWindows, TheFrameRectangleGoesWhereItIsPut) {
  testsupport::TempHome home;
  QtShellWindows windows;
  // The main frame belongs to the application object.
  CTevoraKorvelApp app(windows, Services());
  ASSERT_TRUE(windows.ProcessShellCommand());
  windows.ShowMainWindow(false);
  const WindowRect target{40, 60, 740, 660};
  windows.MoveMainWindow(target);
  EXPECT_EQ(windows.MainWindowRect(), target);
  // The default placement is larger than the test screen: it is kept inside the free area.
  windows.MoveMainWindow(WindowRect{88, 116, 1376, 1072});
  const QRect area = windows.MainWindow()->screen()->availableGeometry();
  const WindowRect placed = windows.MainWindowRect();
  EXPECT_TRUE(area.contains(QRect(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top)));
  windows.SetProjectTitle(nullptr);  // changes nothing
  EXPECT_EQ(windows.MainWindow()->windowTitle(), QString::fromUtf8("Tevora -コルヴェル-"));
}

// The file the command line names is opened at the first idle call by the
// real frame, as File › Open opens a chosen file: its data, its name in the
// title and the recent list; a file that cannot be read is told with why and
// its whole name, one that is not there is asked about, and the new project
// stays (named for the missing file on Yes).
TEST(StartUpWindows, TheProjectNamedOnTheCommandLineOpensAtTheFirstIdleCallOrIsToldAndANewProjectStays) {
  testsupport::TempHome home;
  WriteRegDword(kKey, "HDR", 0);  // no first-run notice
  const std::filesystem::path saved = home.Path() / "プロジェクト_café.edf";
  const std::filesystem::path damaged = home.Path() / "壊れた.edf";
  const std::filesystem::path missing = home.Path() / "ない.edf";
  testsupport::WriteFileBytes(damaged, "TVDATA and nothing a project holds");
  const std::string newTitle = "新規プロジェクト - Tevora -コルヴェル-";
  const struct {
    const char* what;
    std::filesystem::path file;
    int answer;  // to the question about a missing file
    int tempo;
    bool named;
    bool recent;
    std::string box;
  } cases[] = {
      {"a project", saved, os::IDYES, 150, true, true, ""},
      {"a damaged file", damaged, os::IDYES, 120, false, false,
       os::FailureMessageText("ファイルの読み込みに失敗しました。", "別の種類のファイルです。", damaged.string())},
      {"a missing file, kept new", missing, os::IDNO, 120, false, false,
       missing.string() + "は見つかりません。新規作成しますか？"},
      {"a missing file, named", missing, os::IDYES, 120, true, false,
       missing.string() + "は見つかりません。新規作成しますか？"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::MessageBoxScript boxes;
    boxes.Answer(c.answer);
    QtShellWindows windows;
    korvel::shell::ShellServices services = Services();
    services.loadContentCatalog = [] {};
    CTevoraKorvelApp app(windows, services);
    const std::string file = c.file.string();
    const char* argv[] = {"Korvel", file.c_str()};
    ASSERT_TRUE(app.InitInstance(os::ParseCommandLine(2, argv)));
    app.GetContentCatalog().stages.push_back(StageRecord{});  // the project's stage 0
    korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
    if (!std::filesystem::exists(saved)) {
      // The project the first case opens, saved by this editor.
      data.SetTempo(150);
      ASSERT_TRUE(data.SaveProject(os::Utf8ToCp932Path(saved.string())));
      data.ResetProject(0);
    }
    ASSERT_EQ(data.GetTempo(), 120);

    app.OpenCommandLineDocument();
    app.OfferCrashRecovery();
    EXPECT_EQ(data.GetTempo(), c.tempo);
    EXPECT_EQ(data.GetProjectPath(), c.named ? os::Utf8ToCp932Path(file) : std::string());
    EXPECT_EQ(windows.MainWindow()->windowTitle().toStdString(),
              c.named ? c.file.filename().string() + " - Tevora -コルヴェル-" : newTitle);
    ASSERT_NE(app.GetRecentFileList(), nullptr);
    EXPECT_EQ((*app.GetRecentFileList())[0], c.recent ? os::Utf8ToCp932Path(file) : std::string());
    if (c.box.empty()) {
      EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().TextUtf8();
    } else {
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Last().TextUtf8(), c.box);
    }
    data.ResetProject(0);
    data.SetProjectPath("");
    windows.DestroyMainWindow();
    app.ExitInstance();
    std::filesystem::remove(os::RegistryFile(os::kHkeyCurrentUser));  // a fresh recent list
    WriteRegDword(kKey, "HDR", 0);
  }
}

// How often the store file was put in place (each rewrite moves a finished
// copy over it) between two calls of Count(). The moves away are watched too:
// the system folds events alike that follow each other into one.
class StoreRewrites {
 public:
  explicit StoreRewrites(const std::filesystem::path& file) : m_name(file.filename().string()) {
    std::filesystem::create_directories(file.parent_path());
    m_fd = inotify_init1(IN_NONBLOCK);
    if (m_fd >= 0) inotify_add_watch(m_fd, file.parent_path().c_str(), IN_MOVED_FROM | IN_MOVED_TO);
  }
  ~StoreRewrites() {
    if (m_fd >= 0) close(m_fd);
  }
  bool Watching() const { return m_fd >= 0; }
  int Count() {
    int count = 0;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t n = read(m_fd, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        if ((e->mask & IN_MOVED_TO) && e->len > 0 && m_name == e->name) ++count;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return count;
  }

 private:
  std::string m_name;
  int m_fd = -1;
};

TEST(StartUpWindows, TheSettingsStoredWhileTheWindowsAreMadeReachTheStoreInOneRewrite) {
  testsupport::TempHome home;
  StoreRewrites rewrites(os::RegistryFile(os::kHkeyCurrentUser));
  ASSERT_TRUE(rewrites.Watching());
  QtShellWindows windows;
  CTevoraKorvelApp app(windows, Services());
  ASSERT_TRUE(windows.ProcessShellCommand());
  EXPECT_EQ(rewrites.Count(), 1);
  // A fresh home: the placements read were missing and are now stored.
  uint32_t width = 0;
  EXPECT_EQ(ReadRegDword(kKey, "SubWnd0W", &width), kRegValueCopied);
  EXPECT_GT(width, 0u);
  // Outside the start a setting is stored at once.
  EXPECT_TRUE(WriteRegDword(kKey, "MainWndX", 12));
  EXPECT_EQ(rewrites.Count(), 1);
  EXPECT_TRUE(WriteRegDword(kKey, "MainWndY", 14));
  EXPECT_EQ(rewrites.Count(), 1);
}

}  // namespace
