#include "korvel/preview/mouse_camera.h"

#include <cmath>

#include "engine/graphics/input.h"
#include "engine/runtime/engine_tick.h"
#include "engine/view/camera.h"
#include "korvel/preview/preview_host.h"
#include "korvel/preview/preview_limits.h"
#include "korvel/scene/scene_state.h"
#include "platform/os/dik_codes.h"

namespace korvel {

namespace {

// Pixels of drag per unit (or degree) of camera movement.
constexpr double kPixelsPerStep = 10.0;
// The single-precision pi and pi / 180 the orbit is computed with.
constexpr double kPi = 3.1415927410125732;
constexpr double kRadiansPerDegree = 0.01745329238474369;

enum Button { kLeft = 0, kRight = 1, kMiddle = 2 };

// Held and not pressed in this poll: the poll in which a button goes down
// never moves the camera.
bool Dragging(const InputState& in, int button) { return in.buttonHeld[button] && !in.buttonPressed[button]; }

// The eye orbits the target by degrees in the plane of axes a (sine) and b
// (cosine), keeping its distance.
void Orbit(CameraState& k, int a, int b, double degrees) {
  const double da = k.position[a] - k.lookAt[a], db = k.position[b] - k.lookAt[b];
  const double r = std::sqrt(da * da + db * db);
  const double angle = (std::atan2(da, db) * 180.0 / kPi + degrees) * kRadiansPerDegree;
  k.position[a] = k.lookAt[a] + r * std::sin(angle);
  k.position[b] = k.lookAt[b] + r * std::cos(angle);
}

void MoveTogether(CameraState& k, int axis, double by) {
  k.position[axis] += by;
  k.lookAt[axis] += by;
}

}  // namespace

bool ApplyMouseCameraInput() {
  if (!GetPreviewHost().PreviewCameraMode()) return false;
  if (!IsPreviewFocused()) return false;
  const InputState& in = GetInputState();
  CameraState& k = CameraRecord();
  const double dx = (in.cursorX - in.previousCursorX) / kPixelsPerStep;
  const double dy = (in.cursorY - in.previousCursorY) / kPixelsPerStep;
  const int wheel = in.wheel < 0 ? -1 : in.wheel > 0 ? 1 : 0;
  const bool shift = in.keyHeld[os::dik::kLShift] || in.keyHeld[os::dik::kRShift];
  const bool ctrl = in.keyHeld[os::dik::kLControl] || in.keyHeld[os::dik::kRControl];
  const bool moved = dx != 0.0 || dy != 0.0;
  bool changed = false;

  if (Dragging(in, kMiddle) && moved) {
    k.position[0] += dx;
    k.position[1] -= dy;
    if (shift || ctrl) {
      k.lookAt[0] += dx;
      k.lookAt[1] -= dy;
    }
    changed = true;
  }
  if (Dragging(in, kLeft) && dx != 0.0) {
    if (shift) TurnCameraYaw(static_cast<float>(-dx));
    else if (ctrl) k.lookAt[0] += dx;
    else Orbit(k, 0, 2, dx);
    changed = true;
  }
  if (Dragging(in, kRight) && dy != 0.0) {
    if (shift) TurnCameraPitch(static_cast<float>(-dy));
    else if (ctrl) k.lookAt[1] -= dy;
    else Orbit(k, 1, 2, -dy);
    changed = true;
  }
  if (wheel != 0) {
    // A notch or a burst in one poll: one unit toward or away from the scene.
    const double by = wheel < 0 ? 1.0 : -1.0;
    if (shift || ctrl) MoveTogether(k, 2, by);
    else k.position[2] += by;
    changed = true;
  }
  if (in.keyHeld[os::dik::kSpace]) {
    for (int i = 0; i < 3; ++i) {
      k.position[i] = kHomeEye[i];
      k.lookAt[i] = kHomeTarget[i];
    }
    changed = true;
  }
  if (changed) RebuildCameraView();
  return changed;
}

bool UpdateMouseCamera() {
  RunEngineTick(0);
  return ApplyMouseCameraInput();
}

}  // namespace korvel
