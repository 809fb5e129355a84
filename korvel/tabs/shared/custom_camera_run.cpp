/*
 * Runs the editor callback between saving and restoring the update flag, which must be read first
 * because the editor leaves it off.
 */
#include "korvel/tabs/shared/custom_camera_run.h"

namespace korvel::tabs {

void RunCustomCameraEditor(korvel::shell::EditorWindowsAccess* windows, const std::function<void()>& editor) {
  if (!editor) return;
  const bool updating = windows && windows->IsUpdateEnabled();
  editor();
  if (!windows) return;
  windows->SetPreviewSlotActive(true);
  windows->SetUpdateEnabled(updating);
}

}  // namespace korvel::tabs
