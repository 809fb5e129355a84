#include "korvel/app/movie_output_link.h"

#include <QPointer>
#include <QWidget>
#include <utility>

#include "engine/graphics/device.h"
#include "engine/graphics/view_slots.h"
#include "korvel/app/program_objects.h"
#include "korvel/movie/movie_render_settings.h"
#include "korvel/movie/timeline_movie_run_host.h"
#include "korvel/movie_ui/movie_render_dialog.h"
#include "korvel/movie_ui/run_position_pacing.h"
#include "korvel/preview/preview_frame.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/timeline/controller/timeline_scene_runtime.h"

namespace korvel::app {
namespace {

QPointer<QWidget>& DialogParent() {
  static QPointer<QWidget> parent;
  return parent;
}

std::function<void()>& TabPreviewsClear() {
  static std::function<void()> clear;
  return clear;
}

}  // namespace

void SetMovieDialogParent(QWidget* parent) { DialogParent() = parent; }

void SetMovieTabPreviewsClear(std::function<void()> clear) { TabPreviewsClear() = std::move(clear); }

void OpenMovieOutputDialog() {
  // A page's live preview would go on drawing its item through window slot 1
  // while the movie renders: it ends first.
  if (TabPreviewsClear()) TabPreviewsClear()();
  korvel::timeline::TimelineSceneRuntime* runtime = ProgramSceneRuntime();
  korvel::timeline_ui::CTimelineViewDialog* timeline = ProgramTimelineWindow();
  CTevoraKorvelApp* app = GetKorvelApp();
  if (!runtime || !timeline || !app || !GetD3DDevice()) return;
  // The preview's own view gets slot 0 back when the dialog closes.
  ViewWindow previewView = GetViewWindow(0);

  korvel::movie::MovieTimelineLinks links;
  shell::EditorWindowsAccess& windows = ProgramEditorWindows();
  links.clickPlay = [&windows] { windows.ClickPreviewButton(shell::kPreviewButtonPlay); };
  links.clickStop = [&windows] { windows.ClickPreviewButton(shell::kPreviewButtonStop); };
  links.setCurrentPosition = [&windows](int32_t ticks) { windows.SetCurrentPosition(ticks); };
  const QPointer<korvel::timeline_ui::CTimelineViewDialog> window(timeline);
  links.showRunPosition = korvel::movie_ui::PacedRunPosition(
      [window](int32_t ticks) {
        if (window) window->Controller().SetCurrentPositionValue(ticks);
      },
      [window] {
        if (window) window->Controller().UpdateTimelineGui();
      });
  links.restorePreviewViewSlot = [previewView] { korvel::RegisterPreviewWindowCallbacks(previewView); };
  korvel::movie::TimelineMovieRunHost host(ProgramEditData(), timeline->Model(), *runtime, std::move(links));

  const bool previewWasOff = runtime->Transport().BeginMovieOutput();
  app->HoldIdleFrames(true);
  {
    // The settings file in the user data folder, as the file system names it
    // (the folder's engine path is CP932).
    korvel::movie_ui::CMovieRenderDlg dialog(host, korvel::movie::MovieRenderSettingsPath(), DialogParent());
    dialog.exec();
  }
  app->HoldIdleFrames(false);
  runtime->Transport().EndMovieOutput(previewWasOff);
}

}  // namespace korvel::app
