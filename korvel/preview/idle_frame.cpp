/*
 * Runs one idle step: camera input first, then a redraw if the timeline's update flag is set, then
 * a short sleep when slot 0 is inactive. The host supplies the state and the actions, while the
 * order and the conditions are decided here.
 */
#include "korvel/preview/idle_frame.h"

#include "engine/graphics/view_slots.h"
#include "engine/runtime/engine_tick.h"
#include "engine/view/camera.h"
#include "korvel/preview/mouse_camera.h"
#include "platform/os/clock.h"
#include "platform/os/crit_sec.h"

namespace korvel {

namespace {

constexpr int kPreviewSlot = 0;
constexpr uint32_t kIdleSleepMs = 10;

}  // namespace

bool IdleFrameHost::UpdateMouseCamera() { return korvel::UpdateMouseCamera(); }

void IdleFrameHost::Sleep(uint32_t milliseconds) { os::Sleep(milliseconds); }

int RunIdleFrame(IdleFrameHost& host) {
  if (host.IsMainWindowMinimized()) return 0;
  if (host.TimelineViewExists()) {
    if (host.PreviewCameraMode()) {
      CameraState pending;
      // The waiting camera is put back before the mouse step, so that the step moves on from it.
      if (host.TakePendingCamera(&pending)) SetCameraD(pending);
      if (host.UpdateMouseCamera()) {
        // Re-posing can pause a running preview, so the flag is saved and restored; the drawing
        // test below then sees its earlier value.
        const int32_t update = host.IsUpdateEnabled();
        host.PoseSceneAtCurrentPosition();
        host.RefreshCurrentPositionKeepFocus();
        host.SetUpdateEnabled(update);
      }
    }
    if (host.IsUpdateEnabled()) {
      host.UpdateToolbarStates();
      host.RenderPreviewFrame();
    }
  }
  if (!IsViewActive(kPreviewSlot)) host.Sleep(kIdleSleepMs);
  return 1;
}

void RunPreviewEngineTick() {
  CCritSecLock device(&PreviewDeviceLock);
  RunEngineTick(1);
}

std::array<ToolbarButtonState, 5> ToolbarButtonStates(int32_t copyBlocked, int32_t pasteBlocked,
                                                      int32_t historyIndex, int32_t historyCount) {
  // With 5 steps and index 3 both redo and undo are enabled; at index 5 only undo is, at index 0
  // only redo.
  return {{{kCopyCommand, copyBlocked == 0},
           {kCutCommand, copyBlocked == 0},
           {kPasteCommand, pasteBlocked == 0},
           {kRedoCommand, historyCount - historyIndex > 0},
           {kUndoCommand, historyIndex > 0}}};
}

}  // namespace korvel
