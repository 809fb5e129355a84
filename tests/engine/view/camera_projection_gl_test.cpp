// The camera's transforms on a started engine: the projection follows the
// device window's client size and the requested hand.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/graphics/device.h"
#include "engine/view/camera.h"
#include "engine/view/camera_projection.h"
#include "platform/gfx/device.h"
#include "tests/engine/graphics/device/engine_device_fixture.h"

using namespace devicetest;

namespace {

// Compares bit for bit without tolerance, so even 0.0 and -0.0 count as different; the expected
// matrix must come from the same inputs and the same function as the engine's.
bool SameMatrix(const d3dx::Matrix& a, const d3dx::Matrix& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(EngineDeviceTest, camera_transforms_take_the_window_aspect_and_the_requested_hand) {
  ASSERT_TRUE(Start());
  SetCameraF(1, 2, 10, 0, 0, 0, 0, 1, 0, 60);
  // The camera takes degrees and the matrix functions radians: 60 * pi / 180 is about 1.0472.
  const float fov = 60 * 0.017453292f;
  struct Case {
    uint32_t width, height;
    float aspect;  // a window without height projects at 1
  };
  for (const Case& c : {Case{40, 30, 40.0f / 30.0f}, Case{30, 40, 30.0f / 40.0f}, Case{40, 0, 1.0f}}) {
    m_main.Resize(c.width, c.height);
    // Read after each resize, so an aspect kept from the previous size would show up here.
    EXPECT_EQ(DeviceWindowAspect(), c.aspect) << c.width << " x " << c.height;
    for (const ProjectionHand hand : {ProjectionHand::kRight, ProjectionHand::kLeft}) {
      SetCameraTransforms(GetD3DDevice(), hand);
      d3dx::Matrix expected, view, projection;
      if (hand == ProjectionHand::kLeft) {
        d3dx::MatrixPerspectiveFovLH(&expected, fov, c.aspect, 0.1f, 100000.0f);
      } else {
        d3dx::MatrixPerspectiveFovRH(&expected, fov, c.aspect, 0.1f, 100000.0f);
      }
      GetD3DDevice()->GetTransform(gfx::ts::kView, &view);
      GetD3DDevice()->GetTransform(gfx::ts::kProjection, &projection);
      // The view must equal the camera record's own for both hands; only the projection changes
      // with the requested hand.
      EXPECT_TRUE(SameMatrix(view, CameraRecord().view));
      EXPECT_TRUE(SameMatrix(projection, expected))
          << c.width << " x " << c.height << (hand == ProjectionHand::kLeft ? " left" : " right");
    }
  }
}

}  // namespace
