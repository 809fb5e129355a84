// The start-up sequence with its real windows: splash, main window, placement.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include "engine/util/registry.h"
#include "korvel/app/qt_shell_windows.h"
#include "korvel/shell/korvel_app.h"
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
  WriteRegDword(kKey, "MainWndX", 120);
  WriteRegDword(kKey, "MainWndY", 140);
  WriteRegDword(kKey, "MainWndW", 1020);
  WriteRegDword(kKey, "MainWndH", 840);
  QtShellWindows windows;
  CTevoraKorvelApp app(windows, Services());
  ASSERT_TRUE(app.InitInstance());
  ASSERT_NE(windows.MainWindow(), nullptr);
  EXPECT_EQ(windows.Splash(), nullptr);
  EXPECT_TRUE(windows.MainWindow()->isVisible());
  EXPECT_EQ(windows.MainWindow()->windowTitle(), QString::fromUtf8("Tevora -コルヴェル-"));
  EXPECT_EQ(windows.MainWindow()->FrameRect(), (WindowRect{120, 140, 1020, 840}));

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
  const WindowRect target{88, 116, 1376, 1072};
  windows.MoveMainWindow(target);
  EXPECT_EQ(windows.MainWindowRect(), target);
  windows.SetProjectTitle(nullptr);  // changes nothing
  EXPECT_EQ(windows.MainWindow()->windowTitle(), QString::fromUtf8("Tevora -コルヴェル-"));
}

}  // namespace
