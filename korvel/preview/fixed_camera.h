// The fixed camera of the preview: the eye, target and field of view the
// preview shows when no camera motion drives the engine camera, recomputed
// once per frame from the selected camera item (a catalogue camera on the
// stage's camera model, a custom camera's generated keys, or a camera that
// tracks a bone of a character), and handed to the engine camera.
//
// While the interactive preview camera is on (the host's PreviewCameraMode)
// the setters change nothing and the engine camera is left to it; selecting a
// camera item still works.
#pragma once

#include <cstdint>

#include "korvel/preview/camera_viewpoint.h"
#include "korvel/preview/preview_host.h"
#include "korvel/preview/preview_limits.h"
#include "platform/math/math.h"

namespace korvel {

// The plain view (preview_limits.h): eye (0, 17, 48), target (0, 9, 0), 40 degrees.
struct FixedCamera : CameraViewpoint {
  FixedCamera()
      : CameraViewpoint{{kPlainViewEye[0], kPlainViewEye[1], kPlainViewEye[2]},
                        {kPlainViewTarget[0], kPlainViewTarget[1], kPlainViewTarget[2]},
                        kPlainViewFov} {}
  int32_t item = -1;  // index into the camera row's track list, -1 none
};

const FixedCamera& GetFixedCamera();

// Unless the preview camera is on: the plain view and no camera item.
void ResetFixedCamera();
// Unless the preview camera is on: stores eye and target / the field of view.
void SetFixedCamera(double ex, double ey, double ez, double tx, double ty, double tz);
void SetFixedCameraFov(double degrees);
// Stores the camera item index (also while the preview camera is on).
void SelectCameraItem(int32_t item);

// The positions the axis locks of a camera item hold the eye and the target at.
void SetTrackingLockEye(float x, float y, float z);
void SetTrackingLockTarget(float x, float y, float z);

// The current frame inside the selected camera item (negative reads as 0).
void SetCameraItemCurrentFrame(int32_t frame);
int32_t GetCameraItemCurrentFrame();

// Recomputes the fixed camera from the selected camera item.
void UpdateTrackingCamera();
// Item `index` of the camera row's list (its copy in item) becomes the
// selected camera item; its eye and target at frame `frame` inside it, as
// UpdateTrackingCamera computes them before the axis locks, become the
// positions the locks hold and the fixed camera, and fov its field of view.
void TakeCameraItem(int32_t index, const CameraTrackItem& item, int32_t frame, double fov);
// UpdateTrackingCamera, then, unless the preview camera is on, the fixed
// camera becomes the engine camera (up (0, 1, 0)).
void UpdateSceneCamera();

// Everything back to the start values (tests).
void ResetFixedCameraState();

}  // namespace korvel
