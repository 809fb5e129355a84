#pragma once
// The catalogue, timeline and edit-data services the application object calls,
// as far as they exist in the program.
#include "korvel/shell/shell_windows.h"

namespace korvel::app {

korvel::shell::ShellServices MakeShellServices();

}  // namespace korvel::app
