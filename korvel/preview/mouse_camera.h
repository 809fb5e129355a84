// The interactive preview camera: while the preview camera is on and the
// preview's 3D view has the keyboard focus, the mouse steers the engine
// camera in place. Dragging with the middle button pans, the left and right
// buttons orbit about the target (or, with Shift, turn the view; with Ctrl,
// aim it), the wheel moves along z, and Space puts the camera back at the
// plain view. No state
// of its own: the engine's input state and camera hold everything.
#pragma once

#include "korvel/preview/preview_limits.h"

namespace korvel {

// What moved in one poll, as the mouse camera reads it. A button drags while
// it is held and did not go down in this poll.
struct MouseCameraInput {
  double dx = 0, dy = 0;  // cursor movement in pixels
  int wheel = 0;          // wheel movement; only its sign counts
  bool leftDrag = false, rightDrag = false, middleDrag = false;
  bool shift = false, ctrl = false;  // either key of the pair
  bool space = false;
};

// One step of the mouse camera on an eye and a target (scene units): ten
// pixels of drag are one unit or one degree; the middle button pans (the eye
// alone, or with Shift or Ctrl the target too); the left button orbits the
// eye about the target in the x-z plane (Shift turns the view about y, Ctrl
// moves the target in x); the right button orbits in the y-z plane (Shift
// turns the view about x, Ctrl moves the target in y); each poll with wheel
// movement moves one unit along z; Space puts the camera home. The y-z orbit
// stops one degree short of straight above or below the target, where the
// view's fixed up vector would leave the view undefined. True when anything
// moved. Home is the custom camera editor's unless another is given (the
// preview's mouse camera goes back to the plain view).
bool StepMouseCamera(const MouseCameraInput& in, double eye[3], double target[3], const double (&homeEye)[3] = kHomeEye,
                     const double (&homeTarget)[3] = kHomeTarget);

// One step: polls the input (an engine tick without rendering, which also
// waits for the frame period when pacing is on), then, when the preview
// camera is on and the preview's view has the focus, applies the drag, the
// wheel and Space. True when the camera changed (its view is rebuilt).
bool UpdateMouseCamera();

// The step without the poll, on the input state as it stands (what
// UpdateMouseCamera runs after its tick).
bool ApplyMouseCameraInput();

}  // namespace korvel
