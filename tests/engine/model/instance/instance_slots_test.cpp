// The instance slot table: ownership, empty slots and the small attributes.
#include <gtest/gtest.h>

#include "engine/model/mesh/frames/skin_frame.h"
#include "engine/model/physics/bone_physics_install.h"
#include "engine/model/physics/physics_job.h"
#include "instance_fixture.h"

using testinstance::InstanceSlotsCleanup;
using testinstance::SlotMesh;

namespace {

// The physics test at the end also uses the two slots after this one: 25 has to stay empty and 26
// holds a mesh without physics.
constexpr int kMeshSlot = 24;

// The instance slot a physics job steps, or -1 for no bone-physics job.
int JobInstance(CGameDataWorkPile* job) {
  // The cast gives null both for no job and for a job of another type, so -1 covers the two cases.
  const auto* physics = dynamic_cast<CGameDataPysicalSymWorkPile*>(job);
  return physics ? physics->Instance() : -1;
}

}  // namespace

TEST(InstanceSlots, an_empty_mesh_slot_leaves_the_instance_slot_empty) {
  InstanceSlotsCleanup cleanup;
  // Nothing was placed in mesh slot 24, so no instance is made. The calls below then run on an
  // empty instance slot and must answer with their defaults, such as a field of view of 40 and
  // kind -1, instead of reaching through a null pointer.
  CreateMeshInstance(5, kMeshSlot);
  EXPECT_EQ(GetMeshInstance(5), nullptr);
  EXPECT_EQ(GetInstanceFov(5), 40.0);
  EXPECT_EQ(GetInstanceKind(5), -1);
  EXPECT_EQ(GetInstanceMeshLock(5), nullptr);
  EXPECT_EQ(InstanceSetAnimetionOffsNative(5, 0, 1.0), 5);
  EXPECT_EQ(SetInstanceCrossFade(5, 1, 1, 0, 2), 0);
}

TEST(InstanceSlots, frame_positions_of_bad_slots_and_unknown_frames_are_zero) {
  // Locals are destroyed in reverse order, so the mesh leaves its slot before this cleanup deletes
  // the instances still in the table. The other tests here that declare a mesh keep the same
  // order.
  InstanceSlotsCleanup cleanup;
  SlotMesh mesh{kMeshSlot};
  CreateMeshInstance(5, kMeshSlot);
  // The combined matrix is written by hand, so the expected position is known without posing the
  // model: the translation (1, 2, 3) gives y 2.
  d3dx::MatrixTranslation(&mesh.Frame("Hand")->CombinedTransformationMatrix, 1, 2, 3);
  float p[3] = {9, 9, 9};
  GetInstanceFrameWorldPosition(p, 5, "Hand");
  EXPECT_EQ(p[1], 2.0f);
  // -1 and 256 lie just outside the table of 256 slots, while 6 is a valid slot that holds
  // nothing. The 9s are put back each time so that a zero can only come from the call itself.
  for (int slot : {-1, 256, 6}) {
    p[0] = p[1] = p[2] = 9;
    GetInstanceFrameWorldPosition(p, slot, "Hand");
    EXPECT_EQ(p[0] + p[1] + p[2], 0.0f) << slot;
  }
  GetInstanceFrameWorldPosition(p, 5, "Nowhere");
  EXPECT_EQ(p[0] + p[1] + p[2], 0.0f);
  EXPECT_EQ(GetInstanceMeshLock(5), mesh.Mesh()->GetLock());
}

TEST(InstanceSlots, creating_over_an_occupied_slot_frees_the_previous_instance) {
  InstanceSlotsCleanup cleanup;
  SlotMesh mesh{kMeshSlot};
  CreateMeshInstance(7, kMeshSlot);
  CSkinMeshInstance* first = GetMeshInstance(7);
  ASSERT_NE(first, nullptr);
  // The instance holds one reference to a set; freeing it drops that reference.
  d3dx::KeyframedAnimationSet* set = nullptr;
  // The count goes 1 on creation, 2 after AddRef, and the instance takes over one of the two.
  // Replacing the instance brings it back to 1, so the AddRef below returns 2; a reference still
  // held would make it 3.
  d3dx::CreateKeyframedAnimationSet("Held", 4800, d3dx::PLAYBACK_LOOP, 1, 0, nullptr, &set);
  set->AddRef();
  first->HeldAnimationSets.push_back(set);
  CreateMeshInstance(7, kMeshSlot);
  // Compared with null and not with the first pointer, because the allocator may give the new
  // instance the address of the old one.
  EXPECT_NE(GetMeshInstance(7), nullptr);
  EXPECT_EQ(set->AddRef(), 2u);  // ours and this AddRef: the old instance let go
  set->Release();
  set->Release();
  DeleteMeshInstance(7);
  EXPECT_EQ(GetMeshInstance(7), nullptr);
}

TEST(InstanceSlots, transform_setters_and_getters_go_through_the_slot) {
  InstanceSlotsCleanup cleanup;
  SlotMesh mesh{kMeshSlot};
  CreateMeshInstance(8, kMeshSlot);
  SetInstancePosition(8, 1, 2, 3);
  SetInstanceRotation(8, 10, 20, 30);
  // These values are exact in binary, so they survive the way from double to float and can be
  // compared with EXPECT_EQ.
  SetInstanceOffset(8, 0.5, 0.25, 0.125);
  float v[3];
  GetInstancePosition(8, v);
  EXPECT_EQ(v[2], 3.0f);
  GetInstanceRotation(8, v);
  EXPECT_EQ(v[1], 20.0f);
  GetInstanceOffset(8, v);
  EXPECT_EQ(v[0], 0.5f);
  // Sets the offset and also zeroes the position, whose x was 1 until here.
  SetInstanceOffsetClearPosition(8, 4, 5, 6);
  GetInstancePosition(8, v);
  EXPECT_EQ(v[0], 0.0f);
  const float at[3] = {1, 1, 1};
  PinInstanceFrame(8, at, "Hand");
  EXPECT_EQ(IsInstanceFramePinned(8), 1);
  GetInstanceFramePin(v, 8);
  EXPECT_EQ(v[1], 1.0f);
  // Removing the pin also clears its target: y read 1 before and reads 0 now.
  UnpinInstanceFrame(8);
  GetInstanceFramePin(v, 8);
  EXPECT_EQ(v[1], 0.0f);
  SetInstanceVisible(8, 2);  // visible only for exactly 1
  EXPECT_EQ(IsInstanceVisible(8), 0);
  SetInstanceVisible(8, 1);
  EXPECT_EQ(IsInstanceVisible(8), 1);
  PlayInstanceAnimation(8);
  EXPECT_EQ(IsInstanceAnimationPlaying(8), 1);
  EXPECT_EQ(SetInstanceTrackWeight(8, 1, 0.5), 1);
}

TEST(InstanceSlots, part_ids_kind_and_owner) {
  InstanceSlotsCleanup cleanup;
  SlotMesh mesh{kMeshSlot};
  CreateMeshInstance(1, kMeshSlot);
  CreateMeshInstance(2, kMeshSlot);
  AddInstancePartId(1, 22, 5);
  EXPECT_EQ(InstanceHasPartType(1, 22), 1);
  // A part type keeps five ids at most: 100 to 104 are stored and the sixth, 105, is dropped. Type
  // 25 uses row 2 and type 23, further down, row 0.
  for (int id = 0; id < 6; ++id) AddInstancePartId(1, 25, 100 + id);
  const CSkinMeshInstance* i = GetMeshInstance(1);
  EXPECT_EQ(i->PartCounts[2], 5);
  EXPECT_EQ(i->PartIds[2][4], 104);
  EXPECT_EQ(InstanceHasPartType(1, 25 + 32), 1);  // bit numbers modulo 32
  SetInstanceFlag(2, 3);
  AddInstancePartId(2, 23, 7);
  // The first argument receives: flag 3 and part id 7 of instance 2 now show up in instance 1.
  MergeInstancePartInfo(1, 2);
  EXPECT_EQ(TestInstanceFlag(1, 3), 1);
  EXPECT_EQ(i->PartIds[0][0], 7);
  ClearInstanceFlag(1, 3);
  EXPECT_EQ(TestInstanceFlag(1, 3), 0);

  // With kind 3 the owner index 2 is not reported as a character, hence -1.
  // SetInstanceCharacterOwner stores the owner and also turns the kind to 0, after which the same
  // 2 is reported.
  SetInstanceKind(1, 3);
  SetInstanceOwnerIndex(1, 2);
  EXPECT_EQ(GetInstanceCharacterIndex(1), -1);
  SetInstanceCharacterOwner(1, 2);
  EXPECT_EQ(GetInstanceKind(1), 0);
  EXPECT_EQ(GetInstanceCharacterIndex(1), 2);
}

TEST(InstanceSlots, mesh_side_settings_reach_the_instance_mesh) {
  InstanceSlotsCleanup cleanup;
  EXPECT_EQ(IsInstancePoseOnly(9), 1) << "an empty slot counts as pose only";
  EXPECT_EQ(GetInstanceCharMapTexture(9), nullptr);
  SlotMesh a{10}, b{11}, c{12}, d{13};
  // Both ends of the range are included: slot 12 changes and slot 13 does not.
  SetMeshSlotsPoseOnly(10, 12, 1);
  EXPECT_EQ(a.Mesh()->IsPoseOnly(), 1);
  EXPECT_EQ(c.Mesh()->IsPoseOnly(), 1);
  EXPECT_EQ(d.Mesh()->IsPoseOnly(), 0);
  SetMeshSlotsPoseOnly(-5, 1000, 0);  // ranges beyond the table are cut to it
  EXPECT_EQ(b.Mesh()->IsPoseOnly(), 0);
  // Instance slot 9 uses mesh slot 13. The numbers differ on purpose, so the checks below pass
  // only if the calls go through the instance to its mesh.
  CreateMeshInstance(9, 13);
  EXPECT_EQ(IsInstancePoseOnly(9), 0);
  SetInstancePoseOnly(9, 1);
  EXPECT_EQ(d.Mesh()->IsPoseOnly(), 1);
  EXPECT_EQ(GetInstanceDropShadowSurface(9), nullptr) << "loaded without drop-shadow targets";
  // No texture lives at this address. It may only be stored and compared, and it is taken out
  // again before the mesh is destroyed.
  auto* fake = reinterpret_cast<gfx::Texture*>(0x10);
  SetInstanceTextureOverride(9, fake, "Screen");
  EXPECT_EQ(d.Mesh()->GetOverrideTexture(), fake);
  EXPECT_STREQ(d.Mesh()->GetOverrideFrameName(), "Screen");
  SetInstanceTextureOverride(9, nullptr, nullptr);
  EXPECT_EQ(d.Mesh()->GetOverrideTexture(), nullptr);
}

TEST(InstanceSlots, a_model_with_physics_bones_gets_a_job_that_deleting_never_waits_on_for_ever) {
  InstanceSlotsCleanup cleanup;
  // An instance gets its job while it is created, so the physics and the enabled spine block have
  // to be in place before CreateMeshInstance.
  InstallBonePhysics();
  SlotMesh mesh{kMeshSlot};
  // The spine's physics block enabled, as the model's physics file leaves it.
  mesh.Frame("Spine")->Physics.enabled = 1;
  SlotMesh plain{kMeshSlot + 2};
  CreateMeshInstance(3, kMeshSlot);
  CreateMeshInstance(4, kMeshSlot + 1);  // empty mesh slot: no instance
  CSkinMeshInstance* i = GetMeshInstance(3);
  ASSERT_NE(i, nullptr);
  EXPECT_TRUE(i->HasPhysics);
  ASSERT_NE(i->GetPhysicsJob(), nullptr);
  EXPECT_EQ(JobInstance(i->GetPhysicsJob()), 3);

  // Queued on a pile that no worker drains: deletion takes it out, no wait.
  ASSERT_EQ(GetJobPile().WorkerCount(), 0);
  // The counts are taken relative to this value, so the test does not need an empty pile to start
  // with.
  const int queued = GetJobPile().Count();
  PushJob(i->GetPhysicsJob());
  EXPECT_EQ(GetJobPile().Count(), queued + 1);
  DeleteMeshInstance(3);
  EXPECT_EQ(GetMeshInstance(3), nullptr);
  EXPECT_EQ(GetJobPile().Count(), queued);

  // A second instance without physics takes a job of its own from one that has it.
  CreateMeshInstance(3, kMeshSlot);
  CreateMeshInstance(5, kMeshSlot + 2);
  EXPECT_FALSE(GetMeshInstance(5)->HasPhysics);
  // The receiver comes first and the giver second. The new job has to name slot 5; a 3 would mean
  // that instance 5 was handed the job that steps the giver.
  EXPECT_EQ(ShareInstancePhysics(5, 3), 0);
  EXPECT_TRUE(GetMeshInstance(5)->HasPhysics);
  ASSERT_NE(GetMeshInstance(5)->GetPhysicsJob(), nullptr);
  EXPECT_EQ(JobInstance(GetMeshInstance(5)->GetPhysicsJob()), 5);
}
