#pragma once
// The program's single objects that the windows and services share: the
// project state, the editor windows as far as they exist, the picture caches
// of the project state's tables, and the hosts the lower layers ask.
#include <functional>

#include "korvel/shell/editor_access.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline_ui/category_pixmaps.h"
#include "korvel/timeline_ui/preview_window.h"
#include "korvel/timeline_ui/timeline_view_dialog.h"
#include "korvel/timeline_ui/undo_manage_dialog.h"

namespace korvel {
class PreviewHost;
}
namespace korvel::timeline {
class TimelineSceneRuntime;
}

namespace korvel::app {

// The project state, made on first use from the application object's
// catalogue (the start-up loads the catalogue before the main frame asks).
korvel::timeline::CEditData& ProgramEditData();
// The editor windows: the timeline window's section once it exists, the
// stage screen's relays to the preview.
korvel::shell::EditorWindowsAccess& ProgramEditorWindows();

// Makes the program's timeline window in parent over the project state and
// hands it to the editor windows; the window draws its rows with the
// program's item pictures.
korvel::timeline_ui::CTimelineViewDialog* CreateProgramTimelineWindow(QWidget* parent);
// The program's timeline window, null before it is made or once it is gone.
korvel::timeline_ui::CTimelineViewDialog* ProgramTimelineWindow();
// The preview window whose buttons, mute flag and camera box the editor
// windows reach (null: none).
void SetProgramPreviewWindow(korvel::timeline_ui::CPreviewDialog* preview);
// The preview window repaints its buttons and its seek bar (nothing while
// there is none).
void RefreshProgramPreview();
// The scene machinery behind the timeline window, null while that window
// does not exist.
korvel::timeline::TimelineSceneRuntime* ProgramSceneRuntime();

// Makes the program's history list window in parent, hidden (the menu
// offers no command that shows it), and hands it to the editor windows.
korvel::timeline_ui::CUndoManageDialog* CreateProgramHistoryWindow(QWidget* parent);

// The pictures of the item picture table.
korvel::timeline_ui::CategoryPixmaps& ProgramItemPixmaps();

// Installs the scene host and the reset ports of the project state, keeping
// the side panel's pages port when the panel is linked already, and the
// encoders' settings window of the movie dialog; the preview host is
// installed by the preview device when it starts.
void InstallProgramHosts();
// The preview host over the application object and the project state; null
// while no application object exists.
korvel::PreviewHost* ProgramPreviewHost();
// The side panel's current page (its page index), which the preview host
// hands on; without a source the host answers "other page".
void SetSidePanelPageSource(std::function<int()> source);
// The camera page's frame look-up while a stage camera set's plain model is
// in the camera slot (the preview host's RebuildCameraTable).
void SetCameraFrameResolver(std::function<void(int cameraSet)> resolver);
// The stage page's picture of a stage row, which the stage loader shows (the
// preview host's ShowStageInTab).
void SetStagePictureShower(std::function<void(int row)> shower);
// What a new project does on the property page after the project's reset
// (the side panel's part); empty gives nothing.
void SetPropertyPageReset(std::function<void()> reset);
// What puts the three characters where the project places them (a page
// change away from the event page, a new project); empty gives nothing.
void SetCharacterPlacementReset(std::function<void()> reset);
// The pages a new project resets, once the side panel exists; null gives the
// editor windows' own part back.
void SetProgramPagesPort(korvel::timeline::ProjectPagesPort* pages);

}  // namespace korvel::app
