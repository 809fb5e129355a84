/*
 * Connects the face page's button to the modal face editor. Each press gathers the catalogue, the
 * timeline's model, the track updates and the frame step into a fresh FaceEditorLinks and runs the
 * dialog with it.
 */
#include "korvel/app/face_editor_link.h"

#include <QPointer>

#include "korvel/app/program_objects.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/tabs_ui/face/face_custom_dialog.h"
#include "korvel/tabs_ui/face/face_tab.h"
#include "korvel/timeline/controller/timeline_scene_runtime.h"

namespace korvel::app {
namespace {

// The re-linked face items' runtime tracks, converted again by the scene.
class SceneTrackUpdates final : public korvel::timeline::TrackUpdatePort {
 public:
  void UpdatePlayTracks(const std::vector<int>& keys, const std::vector<std::vector<int>>& groups,
                        int operation) override {
    if (auto* runtime = ProgramSceneRuntime()) runtime->UpdatePlayTracks(keys, groups, operation);
  }
};

}  // namespace

void LinkFaceEditor(korvel::tabs_ui::CFaceTab* page, korvel::timeline_ui::CTimelineViewDialog* timeline) {
  // Static because the stored callback uses its address long after this function has returned.
  static SceneTrackUpdates tracks;
  if (!page) return;
  QPointer<korvel::tabs_ui::CFaceTab> face(page);
  QPointer<korvel::timeline_ui::CTimelineViewDialog> window(timeline);
  page->SetFaceEditor([face, window] {
    // The page is dereferenced below for the dialog's parent, so a press does nothing once it is
    // gone.
    if (!GetKorvelApp() || !face) return;
    korvel::tabs_ui::FaceEditorLinks links;
    links.files.catalog = &GetKorvelApp()->GetContentCatalog();
    links.files.panels = window ? &window->Model() : nullptr;
    links.files.tracks = &tracks;
    links.files.showFaceList = [face](int count) {
      // Tested again because the page could be destroyed while the editor is open.
      if (face) face->ShowFaceList(count);
    };
    links.renderFrame = [] { ProgramEditorWindows().RenderPreviewFrame(); };
    korvel::tabs_ui::CFaceCustomDialog editor(std::move(links), face->window());
    editor.DoModal();
  });
}

}  // namespace korvel::app
