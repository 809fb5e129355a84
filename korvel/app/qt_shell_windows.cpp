#include "korvel/app/qt_shell_windows.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QString>

#include "korvel/app/korvel_view.h"
#include "korvel/app/program_objects.h"
#include "korvel/app/side_panel_links.h"
#include "korvel/shell/form_view.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/timeline_ui/timeline_settings_dialog.h"
#include "platform/os/registry.h"
#include "platform/ui/startup_window_trace.h"
#include "platform/ui/window_functions.h"

namespace korvel::app {
namespace {

// Start-up runs before the event loop: let the window system map and paint
// what was just shown, without taking user input yet.
void FlushWindowEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace

QtShellWindows::QtShellWindows() = default;
QtShellWindows::~QtShellWindows() = default;

bool QtShellWindows::CreateSplash() {
  m_splash = std::make_unique<CSplashDialog>();
  // Centred on the primary screen, as a dialog without owner appears.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r = m_splash->frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    m_splash->move(r.topLeft());
  }
  return true;
}

void QtShellWindows::ShowSplash() {
  if (!m_splash) return;
  m_splash->show();
  FlushWindowEvents();
  m_splash->repaint();
}

void QtShellWindows::SetSplashProgress(int percent) {
  if (m_splash) m_splash->SetProgress(percent);
}

void QtShellWindows::DestroySplash() {
  if (!m_splash) return;
  m_splash->hide();
  m_splash.reset();
}

bool QtShellWindows::ProcessShellCommand() {
  CTevoraKorvelApp* app = GetKorvelApp();
  if (!app) return false;
  // The windows made here read some thirty settings and store each missing
  // one; in a fresh home that is one rewrite of the store instead of thirty.
  os::RegistryBatch batch;
  m_mainWindow = std::make_unique<KorvelMainWindow>(*app, ProgramEditData(), ProgramEditorWindows());
  KorvelMainWindow* window = m_mainWindow.get();
  m_mainWindow->SetTimelineSettingsHandler([window] {
    korvel::timeline_ui::CTimelineSetingDialog dialog(ProgramEditData(), korvel::shell::kEditorKeyPath,
                                                      [] { ProgramEditorWindows().BuildPlayTracks(); }, window);
    dialog.exec();
  });
  // Shown before its editor windows are made, which takes most of the
  // start: the user sees the program come up at once, and the windows fill
  // it; the start-up's placement follows once they are there.
  ui::TraceStartupWindow(window);
  window->showNormal();
  FlushWindowEvents();
  if (m_splash) m_splash->raise();
  // The view's initial update; an editor window that cannot be made leaves
  // the editor running without the windows after it.
  korvel::shell::RunViewInitialUpdate(*app, *m_mainWindow->View(), korvel::shell::kEditorKeyPath);
  LinkSidePanel(m_mainWindow->View()->PropertyPanel(), ProgramTimelineWindow());
  // Docked at the last exit: docked again, over the windows' floating places.
  m_mainWindow->Frame().RestoreDocking(korvel::shell::kEditorKeyPath);
  return true;
}

void QtShellWindows::SetMainWindowText(std::string_view utf8) {
  if (m_mainWindow) m_mainWindow->setWindowTitle(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

void QtShellWindows::ShowMainWindow(bool maximized) {
  if (!m_mainWindow) return;
  if (maximized) {
    m_mainWindow->showMaximized();
  } else {
    m_mainWindow->showNormal();
    FlushWindowEvents();
    // The default size is taller than small screens: keep it clear of the desktop's panels.
    ui::KeepWindowOnScreen(m_mainWindow.get());
  }
  FlushWindowEvents();
}

korvel::shell::WindowRect QtShellWindows::MainWindowRect() const {
  return m_mainWindow ? m_mainWindow->FrameRect() : korvel::shell::WindowRect{};
}

void QtShellWindows::MoveMainWindow(const korvel::shell::WindowRect& rect) {
  if (!m_mainWindow) return;
  m_mainWindow->MoveFrameTo(rect);
  // A placement stored on a larger screen is brought inside this one.
  ui::KeepWindowOnScreen(m_mainWindow.get());
}

void QtShellWindows::UpdateMainWindow() {
  if (!m_mainWindow) return;
  m_mainWindow->update();
  FlushWindowEvents();
}

void QtShellWindows::SetProjectTitle(const char* pathCp932) {
  if (m_mainWindow) m_mainWindow->SetProjectTitle(pathCp932);
}

bool QtShellWindows::OpenProjectAtStart(const std::string& pathCp932) {
  return m_mainWindow && m_mainWindow->Frame().OpenStartupProject(pathCp932);
}

void QtShellWindows::DestroyMainWindow() { m_mainWindow.reset(); }

}  // namespace korvel::app
