/*
 * Loads the device with the camera's view and a perspective projection. The view matrix is taken
 * as stored, so it must be rebuilt before this runs, while the aspect is read from the window at
 * each call and follows a resize.
 */
#include "engine/view/camera_projection.h"

#include "engine/graphics/device.h"
#include "engine/view/camera.h"
#include "platform/gfx/device.h"

namespace {

constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 100000.0f;
constexpr float kDegreesToRadians = 0.017453292f;

}  // namespace

float DeviceWindowAspect() {
  const ViewWindow window = GetMainWindow();
  if (!window || window->ClientHeight() == 0) return 1.0f;
  // Both sides are cast first, since integer division would turn 1920 / 1080 into 1.
  return static_cast<float>(window->ClientWidth()) / static_cast<float>(window->ClientHeight());
}

void SetCameraTransforms(gfx::Device* device, ProjectionHand hand) {
  const CameraState& camera = CameraRecord();
  device->SetTransform(gfx::ts::kView, &camera.view);
  const float fov = camera.fov * kDegreesToRadians;
  d3dx::Matrix projection;
  if (hand == ProjectionHand::kLeft) {
    d3dx::MatrixPerspectiveFovLH(&projection, fov, DeviceWindowAspect(), kNearPlane, kFarPlane);
  } else {
    d3dx::MatrixPerspectiveFovRH(&projection, fov, DeviceWindowAspect(), kNearPlane, kFarPlane);
  }
  device->SetTransform(gfx::ts::kProjection, &projection);
}
