// The interactive preview camera: while the preview camera is on and the
// preview's 3D view has the keyboard focus, the mouse steers the engine
// camera in place. Dragging with the middle button pans, the left and right
// buttons orbit about the target (or, with Shift, turn the view; with Ctrl,
// aim it), the wheel moves along z, and Space puts the camera home. No state
// of its own: the engine's input state and camera hold everything.
#pragma once

namespace korvel {

// One step: polls the input (an engine tick without rendering, which also
// waits for the frame period when pacing is on), then, when the preview
// camera is on and the preview's view has the focus, applies the drag, the
// wheel and Space. True when the camera changed (its view is rebuilt).
bool UpdateMouseCamera();

// The step without the poll, on the input state as it stands (what
// UpdateMouseCamera runs after its tick).
bool ApplyMouseCameraInput();

}  // namespace korvel
