#pragma once
// The application object's windows in Qt: the splash and the main window.
#include <memory>

#include "korvel/app/main_window.h"
#include "korvel/app/splash_dialog.h"
#include "korvel/shell/shell_windows.h"

namespace korvel::app {

class QtShellWindows : public korvel::shell::ShellWindows {
 public:
  QtShellWindows();
  ~QtShellWindows() override;

  bool CreateSplash() override;
  void ShowSplash() override;
  void SetSplashProgress(int percent) override;
  void DestroySplash() override;

  bool ProcessShellCommand() override;
  void SetMainWindowText(std::string_view utf8) override;
  void ShowMainWindow(bool maximized) override;
  korvel::shell::WindowRect MainWindowRect() const override;
  void MoveMainWindow(const korvel::shell::WindowRect& rect) override;
  void UpdateMainWindow() override;
  void SetProjectTitle(const char* pathCp932) override;
  bool OpenProjectAtStart(const std::string& pathCp932) override;

  KorvelMainWindow* MainWindow() const { return m_mainWindow.get(); }
  CSplashDialog* Splash() const { return m_splash.get(); }
  // Destroys the main window (after the event loop ended).
  void DestroyMainWindow();

 private:
  std::unique_ptr<CSplashDialog> m_splash;
  std::unique_ptr<KorvelMainWindow> m_mainWindow;
};

}  // namespace korvel::app
