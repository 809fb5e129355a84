#include "korvel/app/korvel_main.h"

#include <QApplication>
#include <QTimer>
#include <utility>

#include "korvel/app/app_services.h"
#include "korvel/app/main_window.h"
#include "korvel/app/program_objects.h"
#include "korvel/app/stage_page_links.h"
#include "korvel/app/qt_shell_windows.h"
#include "korvel/resources/korvel_bitmaps.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/shell/preview_link.h"
#include "korvel/shell/shell_limits.h"
#include "platform/gfx/draw_warm_up.h"
#include "platform/gfx/egl_context.h"
#include "platform/gfx/start_draws.h"
#include "platform/os/command_line.h"
#include "platform/os/paths.h"
#include "platform/os/startup_trace.h"
#include "platform/gfx/shader_cache_home.h"
#include "platform/sound/sound_client_home.h"
#include "platform/ui/close_on_signals.h"
#include "platform/ui/font_loading.h"
#include "platform/ui/qt_message_box.h"
#include "platform/ui/qt_settings_home.h"
#include "platform/ui/qt_translations.h"

namespace korvel::app {

int KorvelMain(int argc, char** argv) {
  // Before any thread: these set the environment the sound library and the GL driver read.
  snd::KeepSoundClientFilesInTevoraHome();
  gfx::KeepShaderCacheInTevoraHome();
  const ui::FontLoading fonts;  // for the splash's and the main window's text, before they show
  QApplication app(argc, argv);
  // The GL driver loads while the program reads its settings and data (after
  // Qt's own plugins, which would otherwise wait for the loader's lock).
  gfx::StartContextCreation();
  // Workers compile what this start links and draws, from the list the build
  // recorded beside the program, while the program reads its data and makes
  // its windows; they end before the device and the display go.
  gfx::StartDrawWarmUp(os::AppFolder() / (std::string("Korvel") + gfx::kStartDrawsSuffix),
                       gfx::DefaultWarmUpWorkers());
  const struct WarmUpEnd {
    ~WarmUpEnd() { gfx::StopDrawWarmUp(); }
  } warmUpEnd;
  QApplication::setApplicationName(QStringLiteral("Korvel"));
  korvel::res::RegisterKorvelBitmaps();
  ui::InstallMessageBoxHandler();
  ui::InstallSettingsNotices(korvel::shell::kAppTitleUtf8);
  ui::InstallQtTranslations(app);  // Qt's own dialogs speak the programs' language
  ui::KeepQtSettingsInUserConfig();
  ui::EndOnSignalsDuringStartup();

  QtShellWindows windows;
  korvel::shell::ShellServices services = MakeShellServices();
  AddProgramPreviewServices(services, windows);
  korvel::shell::SetPreviewFailureExit([](int code) { QCoreApplication::exit(code); });
  CTevoraKorvelApp theApp(windows, std::move(services));
  // QApplication has taken its own options out of argv.
  if (!theApp.InitInstance(os::ParseCommandLine(argc, argv))) return theApp.ExitInstance();
  // The project state exists now, made from the loaded catalogue.
  InstallProgramHosts();

  // The first idle pass: the preview device, the catalogue in the engine,
  // the project the command line named, then the offer to reload a backup
  // over that scene.
  QTimer::singleShot(0, &app, [&theApp] {
    const bool device = theApp.StartPreviewDevice();
    // The preview's device is up with the catalogue in the engine.
    os::MarkStartupMoment("device");
    korvel::app::ReapplyStagePreset();
    // Without a device the editor is ending: the failure was told.
    if (device) theApp.OpenCommandLineDocument();
    theApp.OfferCrashRecovery();
  });

  // The idle pump: one call whenever the queue is empty, 10 ms apart while
  // the preview has nothing to render, none while the window is minimised.
  QTimer idle;
  KorvelMainWindow* mainWindow = windows.MainWindow();
  QObject::connect(&idle, &QTimer::timeout, &app, [&] {
    const CTevoraKorvelApp::IdleAnswer answer = theApp.OnIdle(mainWindow && mainWindow->isMinimized());
    if (!answer.moreIdle) {
      idle.stop();
      return;
    }
    idle.setInterval(answer.pause ? 10 : 0);
  });
  if (mainWindow) mainWindow->SetRestoredHandler([&idle] {
      if (!idle.isActive()) idle.start();
    });
  idle.start(0);
  ui::InstallCloseOnSignals([&windows] {
    if (KorvelMainWindow* window = windows.MainWindow())
      window->CloseWithoutQuestion();
    else
      QCoreApplication::exit(0);
  });

  const int code = QApplication::exec();
  idle.stop();
  // The engine goes before the window it presents into.
  korvel::shell::ShutdownPreviewDevice();
  windows.DestroyMainWindow();
  theApp.ExitInstance();
  return code;
}

}  // namespace korvel::app
