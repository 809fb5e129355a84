// The start-up sequence with its real windows: splash, main window, placement.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include "engine/util/registry.h"
#include "korvel/app/qt_shell_windows.h"
#include "korvel/shell/korvel_app.h"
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
