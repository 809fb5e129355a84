#include "launcher/app/launcher_main.h"

#include "launcher/app/launcher_bitmaps.h"
#include "launcher/resources/launcher_resources.h"
#include "platform/os/named_mutex.h"
#include "platform/ui/close_on_signals.h"
#include "platform/ui/qt_message_box.h"
#include "platform/ui/qt_settings_home.h"
#include "platform/ui/qt_translations.h"
#include "platform/ui/startup_window_trace.h"

namespace launcher {

void RegisterLauncherClass(QApplication& app) {
  // The launcher needs no hidden main window to own its tray icon, so the
  // names a task bar shows come from the application: "Tevora" throughout.
  QApplication::setApplicationName(QString::fromUtf8(kMenuCaption));
  QApplication::setApplicationDisplayName(QString::fromUtf8(kMenuCaption));
  QApplication::setWindowIcon(LauncherIcon());
  // The launcher ends when its menu is closed, not when the menu is hidden
  // while an editor runs.
  app.setQuitOnLastWindowClosed(false);
}

std::unique_ptr<LauncherDialog> InitLauncherInstance() {
  auto dialog = std::make_unique<LauncherDialog>();
  ui::TraceStartupWindow(dialog.get());
  dialog->show();
  return dialog;
}

int LauncherMain(int argc, char** argv) {
  // Taken before anything is shown, and held until the launcher returns.
  os::NamedMutex instance;
  if (instance.Acquire(kLauncherMutexName) != os::NamedMutex::Result::kOwned) return 0;

  // QApplication also sets the program's locale from the environment.
  QApplication app(argc, argv);
  RegisterLauncherClass(app);
  ui::InstallMessageBoxHandler();
  ui::InstallSettingsNotices(kMenuCaption);
  ui::InstallQtTranslations(app);  // Qt's own dialogs speak the programs' language
  ui::KeepQtSettingsInUserConfig();
  ui::EndOnSignalsDuringStartup();
  std::unique_ptr<LauncherDialog> menu = InitLauncherInstance();
  if (!menu) return 0;
  QObject::connect(menu.get(), &LauncherDialog::launcherClosed, &app, [] { QCoreApplication::exit(0); });
  ui::InstallCloseOnSignals([dialog = menu.get()] { dialog->CloseOnRequest(); });
  return app.exec();
}

}  // namespace launcher
