// A bare Qt window, the anchor of the start-up figures: it shows one empty
// window, marks the moment it is exposed as the programs do, and runs until it
// is asked to end.
#include <QApplication>
#include <QWidget>

#include "platform/ui/close_on_signals.h"
#include "platform/ui/startup_window_trace.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(640, 480);
  ui::TraceStartupWindow(&window);
  window.show();
  ui::InstallCloseOnSignals([] { QCoreApplication::exit(0); });
  return QApplication::exec();
}
