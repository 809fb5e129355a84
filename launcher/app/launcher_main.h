#pragma once
// Start-up of the launcher: the single-instance lock, the application, the menu.
#include <QApplication>
#include <memory>

#include "launcher/app/launcher_dialog.h"

namespace launcher {

// Runs the launcher and returns its exit code: 0 at once, silently, when another
// launcher of the user already runs (or the lock cannot be had), else the code
// of the event loop after the menu has been closed.
int LauncherMain(int argc, char** argv);

// Gives the application the launcher's name and icon (the program icon of
// every window), and keeps it running while its menu is hidden.
void RegisterLauncherClass(QApplication& app);

// Creates the picture menu with its tray icon and shows it; null on failure.
std::unique_ptr<LauncherDialog> InitLauncherInstance();

}  // namespace launcher
