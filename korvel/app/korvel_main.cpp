#include "korvel/app/korvel_main.h"

#include <QApplication>
#include <QTimer>

#include "korvel/app/app_services.h"
#include "korvel/app/qt_message_box.h"
#include "korvel/app/qt_shell_windows.h"
#include "korvel/resources/korvel_bitmaps.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/shell/shell_limits.h"

namespace korvel::app {

int KorvelMain(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korvel"));
  korvel::res::RegisterKorvelBitmaps();
  InstallQtMessageBoxHandler();

  QtShellWindows windows;
  CTevoraKorvelApp theApp(windows, MakeShellServices());
  if (!theApp.InitInstance()) return theApp.ExitInstance();

  // The first idle pass. The timeline view will offer the recovery itself once
  // it creates the preview device there; until it exists the offer runs here.
  QTimer::singleShot(0, &app, [&theApp] { theApp.OfferCrashRecovery(); });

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

  const int code = QApplication::exec();
  idle.stop();
  windows.DestroyMainWindow();
  theApp.ExitInstance();
  return code;
}

}  // namespace korvel::app
