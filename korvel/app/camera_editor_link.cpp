/*
 * Connects the camera page's button to the modal custom-camera editor. LinkCameraEditor only
 * stores a callback; each press looks up the program's current objects, builds the scene, the
 * ports and the dialog on the stack, and drops them when the dialog ends.
 */
#include "korvel/app/camera_editor_link.h"

#include <QPointer>

#include "korvel/app/program_objects.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/tabs/camera/engine_camera_editor_scene.h"
#include "korvel/tabs_ui/camera/camera_custom_dialog.h"
#include "korvel/tabs_ui/camera/camera_tab_menu2.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/timeline/controller/timeline_scene_runtime.h"
#include "korvel/timeline_ui/timeline_view_dialog.h"

namespace korvel::app {
namespace {

// The re-linked camera rows' runtime tracks, converted by the scene runtime.
class RuntimeTracks final : public korvel::timeline::TrackUpdatePort {
 public:
  void UpdatePlayTracks(const std::vector<int>& keys, const std::vector<std::vector<int>>& groups,
                        int operation) override {
    // The runtime is looked up on each call; while there is none, the update is dropped.
    if (auto* runtime = ProgramSceneRuntime()) runtime->UpdatePlayTracks(keys, groups, operation);
  }
};

}  // namespace

void LinkCameraEditor(korvel::tabs_ui::CPropertyDialog* panel, korvel::timeline_ui::CTimelineViewDialog* timeline) {
  if (!panel || !panel->GetCameraTabMenu2()) return;
  // The callback may outlive both widgets; a QPointer turns null when its widget is destroyed,
  // where a plain pointer would dangle.
  QPointer<korvel::tabs_ui::CPropertyDialog> owner(panel);
  QPointer<korvel::timeline_ui::CTimelineViewDialog> window(timeline);
  panel->GetCameraTabMenu2()->SetEditor([owner, window] {
    CTevoraKorvelApp* app = GetKorvelApp();
    korvel::timeline::TimelineSceneRuntime* runtime = ProgramSceneRuntime();
    // The position goes in as a function, so the scene can ask for the current value whenever it
    // needs it.
    korvel::tabs::EngineCameraEditorScene scene(runtime ? &runtime->Motion() : nullptr, &ProgramEditData(),
                                                [] { return ProgramEditorWindows().GetCurrentPosition(); });
    // Declared before the dialog and so destroyed after it, because files carries its address into
    // the editor.
    RuntimeTracks tracks;
    korvel::tabs::CustomCameraFilePorts files;
    files.catalog = app ? &app->GetContentCatalog() : nullptr;
    files.panels = window ? &window->Model() : nullptr;
    files.tracks = &tracks;
    korvel::tabs_ui::CCameraCustomDialog dialog(scene, files, ProgramEditData().GetFps(), owner);
    dialog.DoModal();
  });
}

}  // namespace korvel::app
