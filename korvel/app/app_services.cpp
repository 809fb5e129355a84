#include "korvel/app/app_services.h"

#include "korvel/app/placeholder_edit_data.h"
#include "korvel/shell/main_frame.h"

namespace korvel::app {

korvel::shell::ShellServices MakeShellServices() {
  korvel::shell::ShellServices services;
  // The package mount, the custom cameras and the catalogue are the
  // application object's own (the defaults). The timeline view joins as it is
  // built: without it there is no thumbnail table to load and no frame pump.
  services.openProjectFile = [](const char* pathCp932) { return ProgramEditData().OpenProjectFile(pathCp932); };
  services.setReadOnlyProject = [](int readOnly) {
    if (korvel::shell::CMainFrame* frame = korvel::shell::GetMainFrame()) frame->ReadOnlyProject = readOnly;
  };
  return services;
}

}  // namespace korvel::app
