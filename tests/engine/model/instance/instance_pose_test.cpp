// The per-frame update and the pose fix: cross-fade stepping, the pin handed
// to the mesh, the toe clamp and the placement FrameFixed poses with.
#include <gtest/gtest.h>

#include <cmath>

#include "instance_fixture.h"

using testinstance::SlotMesh;

namespace {

constexpr int kMeshSlot = 25;

struct PoseTest : ::testing::Test {
  PoseTest() {
    mesh.Mesh()->SetPoseOnly(1);  // posed, never drawn
    instance.SetAnimationSet(0);  // Walk at time 0: COG at y 1
  }
  void UpdateAt(const d3dx::Matrix& world, double dt, bool running) {
    instance.Update(nullptr, dt, &world, InstanceDrawInputs{}, running);
  }
  d3dx::Vector3 World(const char* frame) const { return mesh.Mesh()->GetFrameWorldPosition(frame); }
  static d3dx::Matrix Identity() {
    d3dx::Matrix m;
    return *d3dx::MatrixIdentity(&m);
  }

  SlotMesh mesh{kMeshSlot};
  CSkinMeshInstance instance{kMeshSlot, 0};
};

void ExpectNear(const d3dx::Vector3& a, const d3dx::Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-5);
  EXPECT_NEAR(a.y, b.y, 1e-5);
  EXPECT_NEAR(a.z, b.z, 1e-5);
}

}  // namespace

TEST_F(PoseTest, a_paused_update_leaves_the_fade_alone_but_frame_fixed_steps_it) {
  instance.SetCrossFade(1, 1, 0, 2);
  UpdateAt(Identity(), 0.25, false);
  EXPECT_EQ(instance.FadeRemaining, 1.0);
  EXPECT_EQ(instance.GetController()->GetTime(), 0.0) << "not advanced while paused";
  instance.FrameFixed(0.25, nullptr);
  EXPECT_EQ(instance.FadeRemaining, 0.75);
  UpdateAt(Identity(), 0.25, true);
  EXPECT_EQ(instance.FadeRemaining, 0.5);
  EXPECT_DOUBLE_EQ(instance.GetController()->GetTime(), 0.5);
}

TEST_F(PoseTest, the_update_holds_the_pinned_frame_and_gives_the_pin_back_afterwards) {
  const float target[3] = {1, 1.5f, 0};  // Hand stands at (1, 1, 0)
  instance.SetPin(target, "Hand");
  UpdateAt(Identity(), 0, false);
  ExpectNear(World("Hand"), {1, 1.5f, 0});
  ExpectNear(mesh.Mesh()->GetPinOutput(), {0, 0.5f, 0});
  EXPECT_FALSE(mesh.Mesh()->IsPinned()) << "another instance of the mesh must not inherit the pin";
  EXPECT_TRUE(instance.IsPinned());
}

TEST_F(PoseTest, frame_fixed_drops_a_pin_when_no_fade_runs) {
  const float target[3] = {1, 1.5f, 0};
  instance.SetPin(target, "Hand");
  instance.FrameFixed(0, nullptr);
  EXPECT_FALSE(instance.IsPinned());
  ExpectNear(World("Hand"), {1, 1.05f, 0});  // posed without the pin, toes clamped
}

TEST_F(PoseTest, frame_fixed_keeps_the_pinned_frame_in_place_while_a_fade_runs) {
  instance.SetCrossFade(1, 1, 0, 2);
  const float target[3] = {1, 1.5f, 0};
  instance.SetPin(target, "Hand");
  instance.SetOffset(0, 0, 2);
  instance.FrameFixed(0.25, nullptr);
  EXPECT_TRUE(instance.IsPinned());
  EXPECT_FALSE(mesh.Mesh()->IsPinned());
  // Held at the target, then moved by the position offset (applied last).
  ExpectNear(World("Hand"), {1, 1.5f, 2});
}

TEST_F(PoseTest, toes_below_the_floor_raise_the_model_right_toe_first_then_left) {
  instance.FrameFixed(0, nullptr);
  // Right toe -0.02: up 0.02; the left toe is then at -0.03: up 0.03 more.
  ExpectNear(World("DanceBiped_COG"), {0, 1.05f, 0});
  EXPECT_NEAR(World("DanceBiped_LeftToe").y, 0.0f, 1e-5);
  ExpectNear(mesh.Mesh()->GetPinOutput(), {0, 0.05f, 0});
  instance.SetOffset(0, 2, 0);
  instance.FrameFixed(0, nullptr);
  ExpectNear(World("DanceBiped_COG"), {0, 3.05f, 0});  // the offset comes after the clamp
  ExpectNear(mesh.Mesh()->GetPinOutput(), {0, 0.05f, 0});
  // The stage's ground offset lifts the model the same way.
  instance.SetGroundOffset(0.5);
  instance.FrameFixed(0, nullptr);
  ExpectNear(World("DanceBiped_COG"), {0, 3.55f, 0});
  ExpectNear(mesh.Mesh()->GetPinOutput(), {0, 0.05f, 0});
}

TEST_F(PoseTest, frame_fixed_places_with_scale_rotation_and_position_only) {
  instance.SetScale(2, 2, 2);
  instance.SetScaleFactor(3, 3, 3);  // the scale goes back to 1; the factor sizes only the drawing
  instance.RotationOffset[1] = 90;
  instance.SetPosition(1, 0.5, 0);
  instance.FrameFixed(0, nullptr);
  ExpectNear(World("DanceBiped_COG"), {1, 1.5f, 0});
  instance.SetScale(2, 2, 2);
  instance.FrameFixed(0, nullptr);
  ExpectNear(World("DanceBiped_COG"), {1, 2.5f, 0});
  const d3dx::Matrix drawn = instance.BuildWorldMatrix();
  EXPECT_NEAR(std::hypot(drawn._11, drawn._12, drawn._13), 6.0, 1e-5) << "the drawing takes scale x factor";
  instance.SetRotation(0, 90, 0);  // yaw: +x turns to -z
  instance.FrameFixed(0, nullptr);
  ExpectNear(World("Hand"), {1, 2.5f, -2});
}
