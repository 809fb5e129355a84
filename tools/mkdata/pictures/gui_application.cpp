/*
 * Makes the Qt application that text drawing needs, or returns null when one already exists.
 */
#include "tools/mkdata/pictures/gui_application.h"

namespace mkdata {

std::unique_ptr<QGuiApplication> EnsureGuiApplication() {
  if (QGuiApplication::instance()) return nullptr;
  // Qt keeps references to argc and argv, so they must outlive the application.
  static int argc = 1;
  static char name[] = "mkdata";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace mkdata
