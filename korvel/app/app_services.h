#pragma once
// The catalogue, timeline and edit-data services the application object calls,
// as far as they exist in the program.
#include "korvel/shell/shell_windows.h"

namespace korvel::app {

class QtShellWindows;

korvel::shell::ShellServices MakeShellServices();
// Adds the preview device's services as the program has them: the device in
// the main window's preview view, the program's preview host and editor
// windows.
void AddProgramPreviewServices(korvel::shell::ShellServices& services, QtShellWindows& windows);

}  // namespace korvel::app
