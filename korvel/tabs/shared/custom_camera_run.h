#pragma once
// Running the custom-camera editor from the camera page's bar. The editor
// draws its own preview and leaves the main preview's window slot inactive and
// the timeline's updates off when it closes; the run puts both back as they
// were before, so the main preview is live again afterwards.
#include <functional>

#include "korvel/shell/editor_access.h"

namespace korvel::tabs {

// Runs the editor modally (nothing without one), then restores the update
// flag and re-activates the main preview's slot.
void RunCustomCameraEditor(korvel::shell::EditorWindowsAccess* windows, const std::function<void()>& editor);

}  // namespace korvel::tabs
