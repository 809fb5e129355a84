#include "korvel/app/app_services.h"

#include "korvel/app/korvel_view.h"
#include "korvel/app/main_window.h"
#include "korvel/app/program_objects.h"
#include "korvel/app/qt_shell_windows.h"
#include "korvel/shell/main_frame.h"
#include "korvel/shell/preview_link.h"

namespace korvel::app {

korvel::shell::ShellServices MakeShellServices() {
  korvel::shell::ShellServices services;
  // The package mount, the custom cameras and the catalogue are the
  // application object's own (the defaults). The timeline view answers once
  // the view has made it: then start-up loads the thumbnail table.
  services.timelineViewExists = [] { return ProgramEditorWindows().TimelineViewExists(); };
  services.updateTimelineGui = [] { ProgramEditorWindows().UpdateTimelineGui(); };
  // After crash recovery reloaded a backup, the history starts from its rows.
  services.onProjectReplaced = [](int dirty) { ProgramEditorWindows().OnProjectReplaced(dirty); };
  services.snapshotAllPanels = [] { ProgramEditorWindows().SnapshotAllPanels(); };
  services.loadThumbnailTable = [] { ProgramItemPixmaps().LoadAll(); };
  services.openProjectFile = [](const char* pathCp932) { return ProgramEditData().OpenProjectFile(pathCp932); };
  // After a load that failed half-way: a new project as the new-project
  // command makes it, with stage 0 back in the scene.
  services.resetToNewProject = [] { ProgramEditData().ResetProject(1); };
  services.setReadOnlyProject = [](int readOnly) {
    if (korvel::shell::CMainFrame* frame = korvel::shell::GetMainFrame()) frame->ReadOnlyProject = readOnly;
  };
  services.backupSourcePath = [] { return ProgramEditData().GetBackupSourcePath(); };
  return services;
}

void AddProgramPreviewServices(korvel::shell::ShellServices& services, QtShellWindows& windows) {
  korvel::shell::AddPreviewServices(services, [&windows]() -> ViewWindow {
    KorvelMainWindow* window = windows.MainWindow();
    CTevoraKorvelView* view = window ? window->View() : nullptr;
    return view ? view->PreviewView() : nullptr;
  }, [] { return ProgramPreviewHost(); }, &ProgramEditorWindows());
}

}  // namespace korvel::app
