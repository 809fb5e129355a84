/*
 * Connects the stage tab to the engine and the timeline by filling its page's ports with small
 * functions. LinkStagePage first sets the links that need only the panel, then those that need the
 * timeline; ReapplyStagePreset later reaches the same tab through a remembered pointer. Stage
 * loading runs under the preview's scene lock, while the tab's environment is given the
 * application's frame lock.
 */
#include "korvel/app/stage_page_links.h"

#include <QMetaObject>
#include <QPointer>

#include "korvel/app/program_objects.h"
#include "korvel/preview/effect_scene.h"
#include "korvel/preview/fixed_camera.h"
#include "korvel/preview/preview_host.h"
#include "korvel/preview/stage_scene.h"
#include "korvel/preview/tab_preview.h"
#include "korvel/scene/render_state.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/tabs/stage/engine_stage_port.h"
#include "korvel/tabs/stage/stage_playback_hooks.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/tabs_ui/stage/stage_tab.h"
#include "korvel/timeline/controller/timeline_scene_runtime.h"
#include "korvel/timeline/scene/engine_scene_port.h"
#include "korvel/timeline_ui/timeline_view_dialog.h"
#include "platform/os/crit_sec.h"

namespace korvel::app {

namespace {
// A QPointer turns null when its tab is destroyed, so ReapplyStagePreset does nothing before the
// first link or after the tab is gone.
QPointer<korvel::tabs_ui::CStageTab>& LinkedStageTab() {
  static QPointer<korvel::tabs_ui::CStageTab> tab;
  return tab;
}
}  // namespace

void ReapplyStagePreset() {
  if (korvel::tabs_ui::CStageTab* tab = LinkedStageTab()) tab->Page().ReapplyPreset();
}

void LinkStagePage(korvel::tabs_ui::CPropertyDialog* panel, korvel::timeline_ui::CTimelineViewDialog* timeline) {
  if (!panel) return;
  korvel::tabs_ui::CStageTab* tab = panel->GetStageTab();
  LinkedStageTab() = tab;
  korvel::tabs::StagePage& page = tab->Page();
  korvel::tabs::StagePagePorts& ports = page.Ports();
  ports.isStageReady = [] { return korvel::IsStageReady() != 0; };
  ports.clearTabPreview = [] { korvel::ClearTabPreview(); };
  ports.loadStage = [](int stage) {
    // Held over both calls, so that other holders of this lock never see the state between
    // dropping the effect meshes and loading the stage.
    CCritSecLock scene(korvel::GetPreviewHost().SceneLock());
    korvel::UnloadEffectMeshes();
    korvel::LoadFullStage(stage);
  };
  ports.resetFixedCamera = [] { korvel::ResetFixedCamera(); };
  ports.setBackgroundColor = [](const korvel::tabs::Rgb& c) {
    korvel::SetBackgroundColor(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b));
  };
  // The page's own calls and playback's steps share the frame lock.
  if (CTevoraKorvelApp* app = GetKorvelApp()) tab->Environment().SetLock(&app->GetFrameLock());

  // The stage loader shows the loaded stage's picture, on the page's thread.
  QPointer<korvel::tabs_ui::CStageTab> shown(tab);
  SetStagePictureShower([shown](int row) {
    // Queued even if the caller is already on the tab's thread: the shower returns at once and the
    // picture changes when that thread's event loop runs.
    QMetaObject::invokeMethod(
        shown, [shown, row] { if (shown) shown->ShowStagePicture(row); }, Qt::QueuedConnection);
  });

  // Without a timeline the engine ports, the lock and the picture shower set above stay in force.
  if (!timeline) return;
  tab->SetModel(&timeline->Model());
  tab->SetHistory(&timeline->Recorder());
  // Playback and the scene at a position reach the environment only, never
  // the page's widgets: the combo box keeps its preset.
  if (korvel::timeline::TimelineSceneRuntime* runtime = ProgramSceneRuntime()) {
    korvel::timeline::EngineSceneHooks& h = runtime->SceneHooks();
    korvel::tabs::LinkWeatherEventsToStage(h, tab->Environment());
    korvel::tabs::StagePage* stage = &page;
    // The preset is read when the hook runs, so it is the page's latest. It packs weather *
    // kTimesOfDay + time of day: if there were 4 times of day, preset 6 would give time 2 and
    // weather 1. The hook holds plain pointers into the tab and must not run after the tab is
    // destroyed.
    h.reapplyTimeAndWeather = [env = &tab->Environment(), stage] {
      const int preset = stage->LastPreset();
      env->ApplyTimeAndWeather(preset % korvel::tabs::kTimesOfDay, preset / korvel::tabs::kTimesOfDay);
    };
  }
}

}  // namespace korvel::app
