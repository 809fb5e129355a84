#include "korvel/shell/form_view.h"

#include <string>

#include "engine/character/data_tables.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/render_settings.h"
#include "korvel/shell/editor_access.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/shell/shell_limits.h"

namespace korvel::shell {
namespace {

// The editor windows draw their caption inside their placement, above a
// client of the placement less three pixels a side: the preview and the side
// panel are that much taller than their 545- and 549-pixel contents need, and
// the timeline starts below them. The timeline is taller by its caption too,
// which leaves its 280 pixels less the frame to the toolbar, the strips, the
// three character rows and the slider.
constexpr int kTop = 555 + kEditorCaptionHeight;
constexpr SubWindowPlacement kDefaults[kEditorWindowCount] = {
    {0, 0, 753, kTop}, {753, 0, 504, kTop}, {0, kTop, 1257, 280 + kEditorCaptionHeight}};

}  // namespace

SubWindowPlacement DefaultSubWindowPlacement(EditorWindow window) { return kDefaults[static_cast<int>(window)]; }

bool ReadSubWindowPlacement(const char* keyPath, EditorWindow window, SubWindowPlacement* out) {
  const int i = static_cast<int>(window);
  *out = kDefaults[i];
  const std::string prefix = "SubWnd" + std::to_string(i);
  int* fields[4] = {&out->x, &out->y, &out->width, &out->height};
  const char* suffixes[4] = {"X", "Y", "W", "H"};
  for (int k = 0; k < 4; ++k)
    if (RegLoadDword(keyPath, (prefix + suffixes[k]).c_str(), fields[k]) == 2) return false;
  return true;
}

bool RunViewInitialUpdate(CTevoraKorvelApp& app, ViewHost& host, const char* keyPath) {
  app.SetSplashProgress(kSplashViewUpdateBegins);
  if (!host.CreateEditorWindow(EditorWindow::kPreview, "プレビューウィンドウ")) return false;
  host.SetPreviewViewSize(kPreviewWidth, kPreviewHeight);
  // A placement that can neither be read nor written (a read-only settings
  // store) is no reason to leave the windows after it out: the window takes
  // its default place and the view goes on.
  SubWindowPlacement placement;
  if (!ReadSubWindowPlacement(keyPath, EditorWindow::kPreview, &placement))
    placement = DefaultSubWindowPlacement(EditorWindow::kPreview);
  host.PlaceAndShowEditorWindow(EditorWindow::kPreview, placement);

  if (!host.CreateEditorWindow(EditorWindow::kProperty, "プロパティウィンドウ")) return false;
  if (!ReadSubWindowPlacement(keyPath, EditorWindow::kProperty, &placement))
    placement = DefaultSubWindowPlacement(EditorWindow::kProperty);
  host.PlaceAndShowEditorWindow(EditorWindow::kProperty, placement);

  host.FillContentPages();
  host.CreateHistoryWindow();
  app.SetSplashProgress(kSplashEditorWindowsCreated);
  host.StartTimelineWindow();
  host.SetScrollSize(kViewScrollWidth, kViewScrollHeight);
  app.SetSplashProgress(kSplashDone);
  return true;
}

void ReleaseViewResources(EditorWindowsAccess& windows) {
  windows.StopTimelineAndWait();
  ClearAllDataTables();
  FreeEffectBuffers();
}

}  // namespace korvel::shell
