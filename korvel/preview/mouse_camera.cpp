#include "korvel/preview/mouse_camera.h"

#include <cmath>

#include "engine/graphics/input.h"
#include "engine/runtime/engine_tick.h"
#include "engine/util/math_functions.h"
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
// How close the y-z orbit comes to straight above or below the target, degrees.
constexpr double kPoleMargin = 1.0;

enum Button { kLeft = 0, kRight = 1, kMiddle = 2 };

// Held and not pressed in this poll: the poll in which a button goes down
// never moves the camera.
bool Dragging(const InputState& in, int button) { return in.buttonHeld[button] && !in.buttonPressed[button]; }

// The orbit's angle in the plane of axes a (sine) and b (cosine), degrees.
double OrbitAngle(const double* eye, const double* target, int a, int b) {
  return std::atan2(eye[a] - target[a], eye[b] - target[b]) * 180.0 / kPi;
}

// The eye orbits the target by degrees in the plane of axes a (sine) and b
// (cosine), keeping its distance.
void Orbit(double* eye, const double* target, int a, int b, double degrees) {
  const d3dx::Vector2 from{float(eye[a]), float(eye[b])}, about{float(target[a]), float(target[b])};
  const double r = Distance2D(&from, &about);
  const double angle = (OrbitAngle(eye, target, a, b) + degrees) * kRadiansPerDegree;
  eye[a] = target[a] + r * std::sin(angle);
  eye[b] = target[b] + r * std::cos(angle);
}

// The y-z orbit's turn cut so that the angle stays at least a degree away
// from straight above (90) and below (-90) and never passes either.
double ElevationTurn(const double* eye, const double* target, double degrees) {
  const double from = OrbitAngle(eye, target, 1, 2);
  double to = from + degrees;
  for (double pole : {90.0, -90.0}) {
    if (from <= pole - kPoleMargin && to > pole - kPoleMargin) to = pole - kPoleMargin;
    if (from >= pole + kPoleMargin && to < pole + kPoleMargin) to = pole + kPoleMargin;
    // Already at a pole: away from it by at least the margin.
    if (std::fabs(from - pole) < kPoleMargin) to = degrees >= 0 ? pole + kPoleMargin : pole - kPoleMargin;
  }
  return to - from;
}

// The look direction turned about the x (axis 0) or y (axis 1) axis by
// degrees; the eye stays.
void Turn(const double* eye, double* target, int axis, double degrees) {
  if (axis == 0) TurnLookAtPitch(eye, target, static_cast<float>(degrees));
  else TurnLookAtYaw(eye, target, static_cast<float>(degrees));
}

}  // namespace

bool StepMouseCamera(const MouseCameraInput& in, double eye[3], double target[3], const double (&homeEye)[3],
                     const double (&homeTarget)[3]) {
  const double dx = in.dx / kPixelsPerStep;
  const double dy = in.dy / kPixelsPerStep;
  bool changed = false;
  if (in.middleDrag && (dx != 0.0 || dy != 0.0)) {
    eye[0] += dx;
    eye[1] -= dy;
    if (in.shift || in.ctrl) {
      target[0] += dx;
      target[1] -= dy;
    }
    changed = true;
  }
  if (in.leftDrag && dx != 0.0) {
    if (in.shift) Turn(eye, target, 1, -dx);
    else if (in.ctrl) target[0] += dx;
    else Orbit(eye, target, 0, 2, dx);
    changed = true;
  }
  if (in.rightDrag && dy != 0.0) {
    if (in.shift) Turn(eye, target, 0, -dy);
    else if (in.ctrl) target[1] -= dy;
    else Orbit(eye, target, 1, 2, ElevationTurn(eye, target, -dy));
    changed = true;
  }
  if (in.wheel != 0) {
    // A notch or a burst in one poll: one unit toward or away from the scene.
    const double by = in.wheel < 0 ? 1.0 : -1.0;
    eye[2] += by;
    if (in.shift || in.ctrl) target[2] += by;
    changed = true;
  }
  if (in.space) {
    for (int i = 0; i < 3; ++i) {
      eye[i] = homeEye[i];
      target[i] = homeTarget[i];
    }
    changed = true;
  }
  return changed;
}

bool ApplyMouseCameraInput() {
  if (!GetPreviewHost().PreviewCameraMode()) return false;
  if (!IsPreviewFocused()) return false;
  const InputState& in = GetInputState();
  MouseCameraInput step;
  step.dx = in.cursorX - in.previousCursorX;
  step.dy = in.cursorY - in.previousCursorY;
  step.wheel = in.wheel;
  step.leftDrag = Dragging(in, kLeft);
  step.rightDrag = Dragging(in, kRight);
  step.middleDrag = Dragging(in, kMiddle);
  step.shift = in.keyHeld[os::dik::kLShift] || in.keyHeld[os::dik::kRShift];
  step.ctrl = in.keyHeld[os::dik::kLControl] || in.keyHeld[os::dik::kRControl];
  step.space = in.keyHeld[os::dik::kSpace] != 0;
  CameraState& k = CameraRecord();
  const bool changed = StepMouseCamera(step, k.position, k.lookAt, kPlainViewEye, kPlainViewTarget);
  if (changed) RebuildCameraView();
  return changed;
}

bool UpdateMouseCamera() {
  RunEngineTick(0);
  return ApplyMouseCameraInput();
}

}  // namespace korvel
