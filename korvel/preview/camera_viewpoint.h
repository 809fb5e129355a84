// The camera the preview's own views keep (the fixed camera of the main
// preview, the tab preview's view): an eye point, a target point and a
// vertical field of view, until it becomes the engine camera.
#pragma once

namespace korvel {

struct CameraViewpoint {
  double eye[3];
  double target[3];
  double fov;  // degrees

  // Stores the eye (ex, ey, ez) and the target (tx, ty, tz); the FOV stays.
  void SetEyeAndTarget(double ex, double ey, double ez, double tx, double ty, double tz);
};

// Makes the viewpoint the engine camera: eye, target and FOV taken as floats,
// up (0, 1, 0), the view matrix rebuilt (SetCameraF).
void AimEngineCamera(const CameraViewpoint& viewpoint);

}  // namespace korvel
