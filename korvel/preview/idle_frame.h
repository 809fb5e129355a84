// The idle-time frame pump of the dance editor: what the application's idle
// handler runs whenever the message queue is empty. It hands a borrowed camera
// back, steps the interactive preview camera, refreshes the toolbar and draws
// one engine tick while the timeline view allows it, and sleeps a little when
// the preview slot has nothing to render.
//
// The shell's idle handler calls RunIdleFrame with its IdleFrameHost and
// returns the result to the message loop: 0 asks for no more idle calls (the
// main window is minimised), 1 for more.
#pragma once

#include <array>
#include <cstdint>

struct CameraState;

namespace korvel {

class IdleFrameHost {
 public:
  virtual ~IdleFrameHost() = default;
  virtual bool IsMainWindowMinimized() = 0;
  virtual bool TimelineViewExists() = 0;
  virtual int32_t PreviewCameraMode() = 0;
  // When a camera waits to be put back (PendingCameraChange), clears the
  // flag, writes the camera (PendingCamera) and returns true.
  virtual bool TakePendingCamera(CameraState* out) = 0;
  // The timeline view's update flag.
  virtual int32_t IsUpdateEnabled() = 0;
  virtual void SetUpdateEnabled(int32_t flag) = 0;
  // The timeline view re-poses the scene at the current position (pausing a
  // running preview); the toolbar refreshes the position keeping the focus.
  virtual void PoseSceneAtCurrentPosition() = 0;
  virtual void RefreshCurrentPositionKeepFocus() = 0;
  // The main frame's toolbar buttons (ToolbarButtonStates gives the states).
  virtual void UpdateToolbarStates() = 0;
  // The timeline view's frame step: one engine tick that renders every active
  // window slot (RunPreviewEngineTick), then its stop request.
  virtual void RenderPreviewFrame() = 0;
  // One step of the mouse camera; true when it moved the camera.
  virtual bool UpdateMouseCamera();
  virtual void Sleep(uint32_t milliseconds);
};

// One idle call: 0 while the main window is minimised, else 1.
int RunIdleFrame(IdleFrameHost& host);

// Under the preview-device lock, one engine tick that renders and presents
// every active window slot.
void RunPreviewEngineTick();

// The enabled state of the five edit buttons of the main toolbar.
struct ToolbarButtonState {
  int command;
  bool enabled;
};
inline constexpr int kCopyCommand = 32900, kCutCommand = 32899, kPasteCommand = 32901, kRedoCommand = 32896,
                     kUndoCommand = 32897;
// Copy and cut while the copy test passes (0), paste while the paste test
// passes (0), redo while steps lie ahead of the history index, undo while
// steps lie behind it.
std::array<ToolbarButtonState, 5> ToolbarButtonStates(int32_t copyBlocked, int32_t pasteBlocked,
                                                      int32_t historyIndex, int32_t historyCount);

}  // namespace korvel
