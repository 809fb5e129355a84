// The view transform on the model roots: reset values, zoom limits, pan limits,
// the drag translation's signs, and that clearing undoes every step.
#include <gtest/gtest.h>

#include "editors/view/view_camera.h"

namespace {

using pindle::ViewCamera;

// The roots' accumulated matrix, as the view's model groups would hold it.
class Roots {
 public:
  Roots() { d3dx::MatrixIdentity(&m); }
  void Times(const d3dx::Matrix& by) { d3dx::MatrixMultiply(&m, &m, &by); }
  // Where the roots' origin and a point on +x end up.
  d3dx::Vector3 Point(float x, float y, float z) const {
    d3dx::Vector3 in{x, y, z}, out;
    d3dx::Vec3TransformCoord(&out, &in, &m);
    return out;
  }
  d3dx::Matrix m;
};

void ExpectNear(const d3dx::Vector3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-3f);
  EXPECT_NEAR(v.y, y, 1e-3f);
  EXPECT_NEAR(v.z, z, 1e-3f);
}

TEST(ViewCamera, the_drag_translation_scales_and_mirrors_x_and_needs_a_matrix) {
  d3dx::Matrix m;
  ASSERT_EQ(pindle::MakeDragTranslation(&m, 100, -350, -900, false), 1);
  EXPECT_FLOAT_EQ(m._41, -2.0f);
  EXPECT_FLOAT_EQ(m._42, -7.0f);
  EXPECT_FLOAT_EQ(m._43, 9.0f);
  EXPECT_FLOAT_EQ(m._44, 1.0f);
  pindle::MakeDragTranslation(&m, 100, 0, 0, true);
  EXPECT_FLOAT_EQ(m._41, 2.0f);
  EXPECT_EQ(pindle::MakeDragTranslation(nullptr, 1, 2, 3, false), 0);
}

TEST(ViewCamera, reset_sets_the_defaults_and_moves_the_roots_there) {
  Roots roots;
  ViewCamera camera([&roots](const d3dx::Matrix& m) { roots.Times(m); });
  camera.Reset();
  EXPECT_EQ(camera.PanX(), 0);
  EXPECT_EQ(camera.HeightY(), -350);
  EXPECT_EQ(camera.DepthZ(), -900);
  EXPECT_EQ(camera.ZoomStep(), -18);
  EXPECT_EQ(camera.Yaw(), 0);
  ExpectNear(roots.Point(0, 0, 0), 0, -7, 9);
  // Any mix of moves, then a reset, lands on the same place again.
  camera.Rotate(90);
  camera.Pan(40, -20);
  camera.ZoomIn();
  camera.Reset();
  ExpectNear(roots.Point(0, 0, 0), 0, -7, 9);
  ExpectNear(roots.Point(1, 0, 0), 1, -7, 9);  // no rotation left over
  camera.Clear();
  ExpectNear(roots.Point(0, 0, 0), 0, 0, 0);
}

TEST(ViewCamera, zoom_stops_at_step_32_in_and_minus_32_out) {
  ViewCamera camera;
  camera.Reset();
  for (int i = 0; i < 50; ++i) camera.ZoomIn();
  EXPECT_EQ(camera.ZoomStep(), 32);
  EXPECT_EQ(camera.DepthZ(), 1600);
  camera.ZoomIn();
  EXPECT_EQ(camera.DepthZ(), 1600);
  camera.Reset();
  for (int i = 0; i < 14; ++i) camera.ZoomOut();
  EXPECT_EQ(camera.ZoomStep(), -32);
  EXPECT_EQ(camera.DepthZ(), -1600);
  camera.ZoomOut();
  EXPECT_EQ(camera.DepthZ(), -1600);
}

// The view's eye stands at (0, 7.5, 30) looking down -z: ZoomOut brings the
// character nearer to it (its button carries the plus), ZoomIn takes it away.
TEST(ViewCamera, zoom_out_brings_the_character_nearer_the_eye_and_zoom_in_takes_it_away) {
  Roots roots;
  ViewCamera camera([&](const d3dx::Matrix& m) { roots.Times(m); });
  camera.Reset();
  const float eyeZ = 30.0f;
  const float home = eyeZ - roots.Point(0, 0, 0).z;
  camera.ZoomOut();
  EXPECT_LT(eyeZ - roots.Point(0, 0, 0).z, home);
  camera.ZoomIn();
  camera.ZoomIn();
  EXPECT_GT(eyeZ - roots.Point(0, 0, 0).z, home);
}

TEST(ViewCamera, a_pan_past_its_limits_is_ignored_as_a_whole) {
  Roots roots;
  ViewCamera camera([&roots](const d3dx::Matrix& m) { roots.Times(m); });
  camera.Reset();
  camera.Pan(700, 0);
  EXPECT_EQ(camera.PanX(), 700);
  camera.Pan(1, -5);  // x would pass 700: the y part is dropped too
  EXPECT_EQ(camera.PanX(), 700);
  EXPECT_EQ(camera.HeightY(), -350);
  camera.Pan(-10, -651);  // height -1001
  EXPECT_EQ(camera.HeightY(), -350);
  camera.Pan(-10, -650);
  EXPECT_EQ(camera.HeightY(), -1000);
  ExpectNear(roots.Point(0, 0, 0), 690 * -0.02f, -1000 * 0.02f, 9);
}

TEST(ViewCamera, rotating_turns_about_the_roots_before_the_translation) {
  Roots roots;
  ViewCamera camera([&roots](const d3dx::Matrix& m) { roots.Times(m); });
  camera.Reset();
  camera.Rotate(360);  // 90 degrees, turned the negative way without the mirror flag
  EXPECT_EQ(camera.Yaw(), 360);
  EXPECT_EQ(camera.DepthZ(), -900);
  ExpectNear(roots.Point(0, 0, 0), 0, -7, 9);
  ExpectNear(roots.Point(1, 0, 0), 0, -7, 10);
}

}  // namespace
