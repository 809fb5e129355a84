#pragma once
// Connects the application object to the 3D preview: the engine device in the
// preview window, the catalogue's scene steps and the default scene, window
// slot 0's callbacks, the idle-time frame pump and the application's side of
// the preview host (its locks, the preview camera hand-over, the catalogue).
//
// The program adds these services; the shell's tests leave them out and keep
// the engine out of their process.
#include <functional>

#include "engine/graphics/device.h"
#include "korvel/shell/editor_access.h"
#include "korvel/shell/shell_windows.h"

namespace korvel {
class PreviewHost;
}

namespace korvel::shell {

// Fills startPreviewDevice, runIdleFrame, isPreviewSlotActive and
// getCharacterGlobalScale. previewWindow gives the window the device presents
// into (asked when the device starts, after the main frame was made); the
// window must outlive the engine. programHost gives the preview host to
// install when the device starts (unset or null: the application object's
// own, AppPreviewHost). windows gives the idle pump the timeline view's
// answers (its existence, its update flag, the position refresh); null
// renders every idle call once the device exists, with updates on. Registers
// the custom camera motion generator at once: the application object reads
// the custom cameras when it is made.
void AddPreviewServices(ShellServices& services, std::function<ViewWindow()> previewWindow,
                        std::function<korvel::PreviewHost*()> programHost = {},
                        EditorWindowsAccess* windows = nullptr);

// What ends the process when the preview device cannot start (after its
// message): std::exit by default; the program hands over its event loop's
// exit, tests a recorder.
void SetPreviewFailureExit(std::function<void(int exitCode)> exit);

// Releases the engine the preview device started (nothing when none started).
void ShutdownPreviewDevice();

}  // namespace korvel::shell
