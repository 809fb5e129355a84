/*
 * Holds eye and target as doubles and narrows them to floats only when the viewpoint is handed to
 * the engine camera, so storing a new viewpoint alone moves nothing on screen.
 */
#include "korvel/preview/camera_viewpoint.h"

#include "engine/view/camera.h"

namespace korvel {

void CameraViewpoint::SetEyeAndTarget(double ex, double ey, double ez, double tx, double ty, double tz) {
  eye[0] = ex;
  eye[1] = ey;
  eye[2] = ez;
  target[0] = tx;
  target[1] = ty;
  target[2] = tz;
}

void AimEngineCamera(const CameraViewpoint& v) {
  SetCameraF(static_cast<float>(v.eye[0]), static_cast<float>(v.eye[1]), static_cast<float>(v.eye[2]),
             static_cast<float>(v.target[0]), static_cast<float>(v.target[1]), static_cast<float>(v.target[2]), 0, 1,
             0, static_cast<float>(v.fov));
}

}  // namespace korvel
