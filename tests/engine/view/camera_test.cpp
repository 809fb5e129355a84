#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/view/camera.h"

namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCameraRecord(); }
};

void ExpectMatrixNear(const d3dx::Matrix& a, const d3dx::Matrix& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a(r, c), b(r, c), 1e-6) << r << "," << c;
}

d3dx::Matrix LookAt(float ex, float ey, float ez, float ax, float ay, float az, float ux, float uy, float uz) {
  const d3dx::Vector3 eye{ex, ey, ez}, at{ax, ay, az}, up{ux, uy, uz};
  d3dx::Matrix m;
  d3dx::MatrixLookAtRH(&m, &eye, &at, &up);
  return m;
}

}  // namespace

TEST_F(CameraTest, before_any_setter_the_eye_is_the_origin_and_the_view_all_zeros) {
  d3dx::Vector3 eye{9, 9, 9};
  GetEyePosition(&eye);
  EXPECT_EQ(eye, (d3dx::Vector3{0, 0, 0}));
  CameraState s;
  GetCameraState(&s);
  EXPECT_EQ(s.lookAt[2], 1.0);
  EXPECT_EQ(s.fov, 0.0f);
  EXPECT_EQ(s.up[1], 0.0f);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(s.view(r, c), 0.0f);
}

TEST_F(CameraTest, setters_build_the_right_handed_view_and_ignore_a_passed_view_matrix) {
  SetCameraF(1, 2, 10, 0, 1, 0, 0, 1, 0, 45);
  CameraState s;
  GetCameraState(&s);
  EXPECT_EQ(s.fov, 45.0f);
  ExpectMatrixNear(s.view, LookAt(1, 2, 10, 0, 1, 0, 0, 1, 0));
  EXPECT_EQ(GetEyePositionX(), 1.0f);
  EXPECT_EQ(GetEyePositionY(), 2.0f);
  EXPECT_EQ(GetEyePositionZ(), 10.0f);

  // A record with garbage in its view and eye fields: only position, look-at,
  // up and FOV are taken.
  CameraState in = s;
  for (auto& row : in.view.m)
    for (float& v : row) v = 3.0e38f;
  in.eye[0] = 1e9f;
  in.position[0] = -3;
  in.position[2] = 4;
  in.lookAt[1] = 2;
  in.fov = 30;
  SetCameraD(in);
  GetCameraState(&s);
  EXPECT_EQ(s.fov, 30.0f);
  EXPECT_EQ(s.eye[0], 0.0f);
  ExpectMatrixNear(s.view, LookAt(-3, 2, 4, 0, 2, 0, 0, 1, 0));
}

TEST_F(CameraTest, direct_field_writes_take_effect_on_rebuild) {
  SetCameraF(0, 0, 5, 0, 0, 0, 0, 1, 0, 40);
  CameraRecord().position[0] = 2.5;
  CameraRecord().lookAt[1] = 1.0;
  RebuildCameraView();
  ExpectMatrixNear(CameraRecord().view, LookAt(2.5f, 0, 5, 0, 1, 0, 0, 1, 0));
}

TEST_F(CameraTest, yaw_by_ninety_degrees_turns_the_look_at_from_z_to_x_and_keeps_the_position) {
  SetCameraF(0, 0, 0, 0, 0, 1, 0, 1, 0, 40);
  TurnCameraYaw(90);
  const CameraState& c = CameraRecord();
  EXPECT_NEAR(c.lookAt[0], 1.0, 1e-6);
  EXPECT_NEAR(c.lookAt[1], 0.0, 1e-6);
  EXPECT_NEAR(c.lookAt[2], 0.0, 1e-6);
  EXPECT_EQ(c.position[0], 0.0);
  EXPECT_EQ(c.position[2], 0.0);
  ExpectMatrixNear(c.view, LookAt(0, 0, 0, static_cast<float>(c.lookAt[0]), static_cast<float>(c.lookAt[1]),
                                  static_cast<float>(c.lookAt[2]), 0, 1, 0));
}

TEST_F(CameraTest, pitch_turns_about_x_around_the_position_and_a_zero_direction_stays) {
  SetCameraF(1, 2, 3, 1, 2, 4, 0, 1, 0, 40);
  TurnCameraPitch(90);  // (0, 0, 1) x RotationX(90) = (0, -1, 0)
  EXPECT_NEAR(CameraRecord().lookAt[0], 1.0, 1e-6);
  EXPECT_NEAR(CameraRecord().lookAt[1], 1.0, 1e-6);
  EXPECT_NEAR(CameraRecord().lookAt[2], 3.0, 1e-6);

  SetCameraF(1, 2, 3, 1, 2, 3, 0, 1, 0, 40);
  TurnCameraYaw(45);
  EXPECT_EQ(CameraRecord().lookAt[0], 1.0);
  EXPECT_EQ(CameraRecord().lookAt[1], 2.0);
  EXPECT_EQ(CameraRecord().lookAt[2], 3.0);
}

TEST_F(CameraTest, a_pair_of_the_callers_own_turns_alike_and_leaves_the_engine_camera_alone) {
  SetCameraF(0, 0, 0, 0, 0, 1, 0, 1, 0, 40);
  const CameraState before = CameraRecord();
  const double eye[3] = {1, 2, 3};
  double target[3] = {1, 2, 4};
  TurnLookAtYaw(eye, target, 90);
  EXPECT_NEAR(target[0], 2.0, 1e-6);
  EXPECT_NEAR(target[1], 2.0, 1e-6);
  EXPECT_NEAR(target[2], 3.0, 1e-6);
  TurnLookAtPitch(eye, target, 90);  // (1, 0, 0) stays on the x axis
  EXPECT_NEAR(target[0], 2.0, 1e-6);
  EXPECT_NEAR(target[2], 3.0, 1e-6);
  EXPECT_EQ(CameraRecord().lookAt[2], before.lookAt[2]);
  ExpectMatrixNear(CameraRecord().view, before.view);
}

// The camera sits on a circle of radius 10 around the target at a horizontal
// angle (degrees, from +z toward +x) and a height giving a vertical angle.
struct GazeCase {
  float horizontalDegrees;
  float verticalDegrees;
  float wantH;
  float wantV;
};

class CameraGazeTest : public CameraTest, public ::testing::WithParamInterface<GazeCase> {};

TEST_P(CameraGazeTest, weights_follow_the_angle_bands) {
  const GazeCase g = GetParam();
  const double h = g.horizontalDegrees * 3.14159265358979 / 180;
  const double v = g.verticalDegrees * 3.14159265358979 / 180;
  // v.z = 10 cos h; the vertical angle is atan2(y, z), so y = z tan(v).
  const double z = 10 * std::cos(h);
  const float x = static_cast<float>(10 * std::sin(h));
  const float y = static_cast<float>(z * std::tan(v));
  SetCameraF(x + 1, y + 2, static_cast<float>(z), 0, 0, 0, 0, 1, 0, 40);
  const d3dx::Vector3 base{1, 1, 0}, offset{0, 1, 0};
  float w[2] = {9, 9};
  GetCameraGazeWeights(&base, &offset, w);
  EXPECT_NEAR(w[0], g.wantH, 1e-4);
  EXPECT_NEAR(w[1], g.wantV, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Bands, CameraGazeTest,
                         ::testing::Values(GazeCase{0, 0, 0, 0}, GazeCase{19.9f, 0, 0, 0},
                                           GazeCase{20.001f, 0, 20.001f / 60, 0}, GazeCase{-30, 0, -0.5f, 0},
                                           GazeCase{61, 0, 1, 0}, GazeCase{-61, 0, -1, 0},
                                           GazeCase{101, 0, 0, 0}, GazeCase{0, 19.9f, 0, 0},
                                           GazeCase{0, 30, 0, 0.75f}, GazeCase{0, -41, 0, -1},
                                           GazeCase{30, 45, 0.5f, 1}),
                         [](const ::testing::TestParamInfo<GazeCase>& info) {
                           return "case" + std::to_string(info.index);
                         });

TEST_F(CameraTest, gaze_of_a_character_facing_away_mirrors_x_and_z) {
  // Camera in front (+z) and to the right (+x) of a character facing -z: seen
  // from the character the camera is behind it, beyond the ±100 degree view.
  SetCameraF(3, 0, 10, 0, 0, 0, 0, 1, 0, 40);
  const d3dx::Vector3 base{0, 0, 0}, facingAway{0, 0, -0.5f};
  float w[2] = {9, 9};
  GetCameraGazeWeights(&base, &facingAway, w);
  EXPECT_EQ(w[0], 0.0f);
  EXPECT_EQ(w[1], 0.0f);
  // Camera behind (-z) and to the right: mirrored it is in front and to the left.
  SetCameraF(6, 0, -10, 0, 0, 0, 0, 1, 0, 40);
  GetCameraGazeWeights(&base, &facingAway, w);
  const float h = std::atan2(-6.0f, 9.5f) * 180.0f / 3.1415927f;
  EXPECT_NEAR(w[0], h / 60, 1e-5);
}

// Measured from the heading, a character turned towards one side looks back
// at a camera straight ahead of the world; facing +z or -z it is measured as
// the world-axis gaze measures it, and so is an upright offset.
TEST_F(CameraTest, gaze_from_the_heading_turns_with_the_character) {
  const float kDeg = 3.1415927f / 180.0f;
  const struct {
    const char* name;
    float cameraX, cameraZ;
    d3dx::Vector3 offset;
  } cases[] = {
      {"facing +z", 6, 10, {0, 0, 1}},
      {"facing -z", 6, -10, {0, 0, -0.5f}},
      {"upright", 6, 10, {0, 1, 0}},
  };
  const d3dx::Vector3 base{0, 0, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetCameraF(c.cameraX, 1, c.cameraZ, 0, 0, 0, 0, 1, 0, 40);
    float axis[2] = {9, 9}, heading[2] = {7, 7};
    GetCameraGazeWeights(&base, &c.offset, axis);
    GetCameraGazeWeightsFromHeading(&base, &c.offset, heading);
    EXPECT_NEAR(heading[0], axis[0], 1e-5);
    EXPECT_NEAR(heading[1], axis[1], 1e-5);
  }
  // Turned 45 degrees either way, the camera straight ahead of the world
  // stands 45 degrees to the other side of the head's heading.
  SetCameraF(0, 0, 20, 0, 0, 0, 0, 1, 0, 40);
  for (const float turn : {45.0f, -45.0f}) {
    SCOPED_TRACE(turn);
    const d3dx::Vector3 offset{std::sin(turn * kDeg), 0, std::cos(turn * kDeg)};
    float w[2] = {9, 9};
    GetCameraGazeWeights(&base, &offset, w);
    EXPECT_EQ(w[0], 0.0f) << "the world-axis gaze sees the camera in its dead zone";
    GetCameraGazeWeightsFromHeading(&base, &offset, w);
    // The camera's direction from the target point, a unit ahead of the
    // head, less the heading.
    const float side = std::atan2(-offset.x, 20 - offset.z) / kDeg - turn;
    EXPECT_NEAR(w[0], side / 60, 1e-4);
    EXPECT_GT(w[0] * -turn, 0.0f) << "the eyes turn back towards the camera";
    EXPECT_EQ(w[1], 0.0f);
  }
}
