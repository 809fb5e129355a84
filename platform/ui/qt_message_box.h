#pragma once
// Shows the message boxes of os::ShowMessageBox as Qt dialogs: CP932 text and
// title, the button set and icon of the flags, the chosen button's id back.
#include <QMessageBox>

namespace ui {

// Installs the handler for the rest of the process (the application must exist).
void InstallMessageBoxHandler();

}  // namespace ui
