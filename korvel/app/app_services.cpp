#include "korvel/app/app_services.h"

namespace korvel::app {

korvel::shell::ShellServices MakeShellServices() {
  korvel::shell::ShellServices services;
  // The package mount is the engine's own (the default). The timeline view and
  // the edit data join as they are built: without a timeline view there is no
  // thumbnail table to load, and without the edit data a backup cannot be read
  // back, so the recovery falls back to a new project.
  return services;
}

}  // namespace korvel::app
