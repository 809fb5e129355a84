// Drawing groups of instances without a device: group membership, the pose
// copy, time steps, billboard matrices, the group pose fix and the instance's
// own lighting. The meshes are pose-only, so nothing reaches the GPU.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/model/instance/instance_draw.h"
#include "engine/model/instance/view_frame_timer.h"
#include "engine/view/camera.h"
#include "engine/view/lights.h"
#include "instance_fixture.h"

using testinstance::InstanceSlotsCleanup;
using testinstance::SlotMesh;

namespace {

constexpr int kLeader = 40;

void ExpectNear(const d3dx::Matrix& a, const d3dx::Matrix& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a(r, c), b(r, c), 1e-5) << r << "," << c;
}

struct GroupTest : ::testing::Test {
  GroupTest() {
    for (SlotMesh* m : {&body, &part, &other}) m->Mesh()->SetPoseOnly(1);
    SetFixedTimeStep(0);
    ResetViewFrameTime(0);
    SetCameraF(0, 1, 5, 0, 1, 0, 0, 1, 0, 45);
    // A body (kind 0, character 1) and its parts in the following slots.
    CreateMeshInstance(kLeader, 50);
    CreateMeshInstance(kLeader + 1, 51);      // part of the same group
    CreateMeshInstance(kLeader + 2, 51);      // same group, other view
    CreateMeshInstance(kLeader + 3, 52);      // another character
    CreateMeshInstance(kLeader + 5, 51);      // same group after an empty slot
    for (int s = kLeader; s <= kLeader + 5; ++s) SetInstanceCharacterOwner(s, 1);
    SetInstanceCharacterOwner(kLeader + 3, 2);
    SetInstanceView(kLeader + 2, 1);
    for (int s = kLeader; s <= kLeader + 5; ++s) {
      if (CSkinMeshInstance* i = GetMeshInstance(s)) i->SetAnimationSet(0);
    }
  }
  ~GroupTest() { SetFixedTimeStep(0); }

  CSkinMeshInstance* I(int offset) const { return GetMeshInstance(kLeader + offset); }

  InstanceSlotsCleanup cleanup;
  SlotMesh body{50}, part{51}, other{52};
};

}  // namespace

TEST_F(GroupTest, followers_of_the_same_view_kind_and_owner_take_the_leaders_pose) {
  I(0)->SetPosition(2, 0, 0);
  I(0)->SetRotation(0, 30, 0);
  d3dx::MatrixTranslation(&body.Frame("Spine")->TransformationMatrix, 0, 0.75f, 0);
  DrawMeshInstances(0, kLeader, kLeader + 6, 0, 0, 0, 0, 0, 0, 1.0f);
  for (int k : {1, 5}) {
    EXPECT_EQ(I(k)->Position[0], 2.0) << k;
    EXPECT_EQ(I(k)->Rotation[1], 30.0) << k;
  }
  EXPECT_EQ(part.Frame("Spine")->TransformationMatrix._42, 0.75f);
  EXPECT_EQ(I(2)->Position[0], 0.0) << "another view";
  EXPECT_EQ(I(3)->Position[0], 0.0) << "another owner";
  // Drawn: each keeps the world matrix it was drawn with.
  ExpectNear(I(0)->WorldMatrix, I(0)->BuildWorldMatrix());
  ExpectNear(I(5)->WorldMatrix, I(0)->BuildWorldMatrix());
  d3dx::Matrix identity;
  ExpectNear(I(3)->WorldMatrix, *d3dx::MatrixIdentity(&identity));
}

TEST_F(GroupTest, nothing_happens_for_end_zero_an_empty_leader_or_a_hidden_instance) {
  I(0)->SetPosition(2, 0, 0);
  DrawMeshInstances(0, kLeader, 0, 0, 0, 0, 0, 0, 0, 1.0f);
  DrawMeshInstances(0, kLeader + 4, kLeader + 6, 0, 0, 0, 0, 0, 0, 1.0f);
  DrawMeshInstances(0, kLeader, kLeader, 0, 0, 0, 0, 0, 0, 1.0f);
  d3dx::Matrix identity;
  d3dx::MatrixIdentity(&identity);
  ExpectNear(I(0)->WorldMatrix, identity);
  EXPECT_EQ(I(5)->Position[0], 0.0);
  SetInstanceVisible(kLeader, 0);
  DrawMeshInstances(0, kLeader, kLeader + 1, 0, 0, 0, 0, 0, 0, 1.0f);
  ExpectNear(I(0)->WorldMatrix, identity);
}

TEST_F(GroupTest, running_instances_advance_by_the_fixed_step_only_with_the_advance_flag) {
  PlayInstanceAnimation(kLeader);
  SetFixedTimeStep(0.1);
  DrawMeshInstances(0, kLeader, kLeader + 1, 0, 0, 0, 0, 0, 0, 1.0f);
  EXPECT_EQ(I(0)->GetController()->GetTime(), 0.0);
  DrawMeshInstances(0, kLeader, kLeader + 1, 0, 1, 0, 0, 0, 0, 1.0f);
  EXPECT_DOUBLE_EQ(I(0)->GetController()->GetTime(), 0.1);
  SetFixedTimeStep(0);  // the view's measured frame time: 0 right after a reset
  DrawMeshInstances(0, kLeader, kLeader + 1, 0, 1, 0, 0, 0, 0, 1.0f);
  EXPECT_DOUBLE_EQ(I(0)->GetController()->GetTime(), 0.1);
}

TEST_F(GroupTest, the_group_pose_fix_copies_the_pose_and_steps_running_instances) {
  I(0)->SetPosition(0, 0, 3);
  PlayInstanceAnimation(kLeader);
  SetFixedTimeStep(0.5);
  FixInstanceGroupFrames(0, kLeader, kLeader + 6);
  EXPECT_DOUBLE_EQ(I(0)->GetController()->GetTime(), 0.5);
  EXPECT_EQ(I(1)->GetController()->GetTime(), 0.0) << "a paused follower steps by 0";
  EXPECT_EQ(I(1)->Position[2], 3.0);
  EXPECT_EQ(I(3)->Position[2], 0.0);
  // Frames the follower's own tracks do not drive keep the leader's pose.
  d3dx::MatrixTranslation(&body.Frame("Spine")->TransformationMatrix, 0, 0.75f, 0);
  FixInstanceGroupFrames(0, kLeader, kLeader + 6);
  EXPECT_EQ(part.Frame("Spine")->TransformationMatrix._42, 0.75f);
  EXPECT_NEAR(part.Mesh()->GetFrameWorldPosition("Spine").y - part.Mesh()->GetFrameWorldPosition("DanceBiped_COG").y,
              0.75f, 1e-5);
}

TEST(Billboards, turning_about_the_vertical_axis_faces_the_camera_and_keeps_the_scale) {
  InstanceSlotsCleanup cleanup;
  SlotMesh mesh{53};
  CreateMeshInstance(60, 53);
  CSkinMeshInstance* i = GetMeshInstance(60);
  i->SetScale(2, 3, 4);
  i->SetPosition(1, 2, 3);
  i->RotationOffset[1] = 45;  // no part in billboards
  i->BillboardMode = 1;
  // Camera straight above: D.x is 0, the model stands unrotated.
  SetCameraF(0, 10, 0, 0, 0, 0.5f, 0, 0, 1, 40);
  const d3dx::Matrix unrotated(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1);
  ExpectNear(InstanceDrawWorldMatrix(*i), unrotated);
  // Looking along +x: D = (1, 0, 0) gives a quarter turn, RotationY(pi / 2).
  SetCameraF(0, 0, 0, 1, 0, 0, 0, 1, 0, 40);
  const d3dx::Matrix W = InstanceDrawWorldMatrix(*i);
  EXPECT_NEAR(W._11, 0, 1e-6);
  EXPECT_NEAR(W._13, -2, 1e-6);
  EXPECT_NEAR(W._31, 4, 1e-6);
  EXPECT_NEAR(W._33, 0, 1e-6);
  EXPECT_EQ(W._22, 3.0f);
  EXPECT_EQ(W._41, 1.0f);
}

TEST(Billboards, facing_the_camera_turns_the_model_z_toward_the_eye) {
  InstanceSlotsCleanup cleanup;
  SlotMesh mesh{53};
  CreateMeshInstance(60, 53);
  CSkinMeshInstance* i = GetMeshInstance(60);
  i->SetScale(2, 2, 2);
  i->SetPosition(0, 0, -5);
  i->BillboardMode = 2;
  SetCameraF(0, 0, 0, 0, 3, -4, 0, 1, 0, 40);
  const d3dx::Matrix W = InstanceDrawWorldMatrix(*i);
  // The model's z row points back along the viewing direction (right-handed
  // look-at), scaled by 2; rows stay orthogonal.
  EXPECT_NEAR(W._31, 0, 1e-5);
  EXPECT_NEAR(W._32, -2 * 0.6f, 1e-5);
  EXPECT_NEAR(W._33, 2 * 0.8f, 1e-5);
  EXPECT_NEAR(W._11 * W._31 + W._12 * W._32 + W._13 * W._33, 0, 1e-5);
  EXPECT_EQ(W._43, -5.0f);
  // No usable direction (camera eye on its look-at point): finite, not NaN.
  SetCameraF(0, 0, 0, 0, 0, 0, 0, 1, 0, 40);
  const d3dx::Matrix still = InstanceDrawWorldMatrix(*i);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(still(r, c)));
}

TEST(InstanceLighting, the_override_sets_both_directional_lights_and_light_zeros_colours) {
  InstanceSlotsCleanup cleanup;
  SlotMesh mesh{53};
  CreateMeshInstance(60, 53);
  ResetLightTable();
  ApplyInstanceLighting(GetMeshInstance(60));  // no override: nothing
  gfx::Light l;
  GetLightRecord(0, &l);
  EXPECT_EQ(l.type, 1u);
  float p[kInstanceShadingParams] = {150, 0.5f, 80, 0, 0, 3, 4, 0, 0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
  GetMeshInstance(60)->SetShadingParams(p);
  ApplyInstanceLighting(GetMeshInstance(60));
  ApplyInstanceLighting(nullptr);
  GetLightRecord(0, &l);
  EXPECT_EQ(l.type, 3u);
  EXPECT_EQ(l.direction.z, 1.0f);
  EXPECT_EQ(l.diffuse.g, 0.2f);
  EXPECT_EQ(l.specular.b, 0.6f);
  EXPECT_EQ(l.ambient.r, 0.7f);
  GetLightRecord(1, &l);
  EXPECT_EQ(l.direction.x, 1.0f);
  EXPECT_EQ(l.diffuse.r, 1.0f);
}
