// The camera's projection onto the engine's device window: the view transform
// is the camera's view matrix, the projection a perspective of the camera's
// field of view over the window's aspect, between the engine's near and far
// planes. The whole engine is right-handed; the scene-object pass alone sets a
// left-handed projection, which later passes replace with their own.
#pragma once

#include "platform/math/math.h"

namespace gfx {
class Device;
}

enum class ProjectionHand { kRight, kLeft };

// Width / height of the client area of the engine's device window; 1 while
// there is no window or it has no height, so that the projection stays finite.
float DeviceWindowAspect();

// Sets the device's view transform to the camera's view matrix and its
// projection to the camera's field of view (degrees × 0.017453292) at the
// device window's aspect, near plane 0.1, far plane 100000.
void SetCameraTransforms(gfx::Device* device, ProjectionHand hand);
