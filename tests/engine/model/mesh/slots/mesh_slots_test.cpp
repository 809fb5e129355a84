// The mesh slot table: ownership, the free-run search, and the forwarding
// entry points on a slot's mesh and on an empty slot.
#include <gtest/gtest.h>

#include "engine/limits.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "platform/d3dx/anim_controller.h"
#include "tests/engine/model/instance/instance_fixture.h"
#include "tests/engine/model/mesh/anim/mesh_fixture.h"
#include "tests/support/temp_home.h"

namespace {

// Empties every slot a test used.
struct SlotTable : testing::Test {
  // The table is global, so meshes left in it would leak into the next test. Freeing an empty slot
  // merely returns its number, which makes the sweep over the whole table harmless.
  void TearDown() override {
    for (int i = 0; i < kMeshSlotTableSize; ++i) FreeSkinMeshSlot(i);
  }
};

// A controller whose reference count shows whether a mesh holding it was deleted.
d3dx::AnimationController* NewController() {
  // The caller gets one reference and has to release it. A mesh given the controller adds a second
  // one.
  d3dx::AnimationController* c = nullptr;
  EXPECT_EQ(d3dx::CreateAnimationController(4, 1, 2, 4, &c), d3dx::S_OK);
  return c;
}

}  // namespace

TEST_F(SlotTable, freeing_deletes_the_mesh_and_an_empty_slot_returns_its_number) {
  d3dx::AnimationController* c = NewController();
  auto* mesh = new CSkinMesh9(7);
  mesh->SetAnimationController(c);
  PlaceSkinMeshInSlot(7, mesh);
  EXPECT_EQ(GetSkinMeshSlot(7), mesh);
  EXPECT_EQ(FreeSkinMeshSlot(7), 1);
  EXPECT_EQ(GetSkinMeshSlot(7), nullptr);
  // AddRef returns the new count. With the mesh still alive it would be 3: ours, the mesh's and
  // the one just added.
  EXPECT_EQ(c->AddRef(), 2u);  // only ours and this one are left
  c->Release();
  // A slot that was already emptied answers with its own number instead of 1, so a second free
  // does no harm.
  EXPECT_EQ(FreeSkinMeshSlot(7), 7);
  EXPECT_EQ(FreeSkinMeshSlot(0), 0);
  c->Release();
}

TEST_F(SlotTable, storing_over_an_occupied_slot_deletes_the_old_mesh) {
  d3dx::AnimationController* c = NewController();
  auto* old = new CSkinMesh9(3);
  // From here the count is 2, and deleting the old mesh is what brings it back to 1.
  old->SetAnimationController(c);
  PlaceSkinMeshInSlot(3, old);
  auto* fresh = new CSkinMesh9(3);
  PlaceSkinMeshInSlot(3, fresh);
  EXPECT_EQ(GetSkinMeshSlot(3), fresh);
  // Zero means that the test's reference was the last one. The call also frees the controller; the
  // fresh mesh is left for TearDown.
  EXPECT_EQ(c->Release(), 0u);  // the old mesh let go of its reference
}

TEST_F(SlotTable, free_runs_step_in_twos_and_realign_after_an_occupied_slot) {
  PlaceSkinMeshInSlot(0, new CSkinMesh9(0));
  PlaceSkinMeshInSlot(5, new CSkinMesh9(5));
  // Slot 0 is taken, so the search goes on at 2, where 2, 3 and 4 are free. The run counts
  // neighbouring slots, odd ones included; just the starting points are even.
  EXPECT_EQ(FindFreeMeshSlotRun(0, 3), 2);
  EXPECT_EQ(FindFreeMeshSlotRun(0, 4), 8);  // 2..4 too short; 5 occupied, rounded to 6, resumes at 8
  EXPECT_EQ(FindFreeMeshSlotRun(0, 1), 2);
  // A run of two fits exactly into 254 and 255.
  EXPECT_EQ(FindFreeMeshSlotRun(254, 2), 254);
  EXPECT_EQ(FindFreeMeshSlotRun(254, 3), -1);  // runs do not go past slot 255
  // A start beyond slot 255 gives -1 at once, even for a single slot.
  EXPECT_EQ(FindFreeMeshSlotRun(256, 1), -1);
}

TEST_F(SlotTable, the_cached_slots_hold_meshes_that_no_free_run_search_reaches) {
  const int last = kMeshSlotTableSize - 1;
  auto* first = new CSkinMesh9(kCachedMeshSlotFirst);
  auto* end = new CSkinMesh9(last);
  // Slots from kCachedMeshSlotFirst up to the end of the table are filled and read by number like
  // the others.
  PlaceSkinMeshInSlot(kCachedMeshSlotFirst, first);
  PlaceSkinMeshInSlot(last, end);
  EXPECT_EQ(GetSkinMeshSlot(kCachedMeshSlotFirst), first);
  EXPECT_EQ(GetSkinMeshSlot(last), end);
  // A run may end right below the cached slots, while a start inside them finds nothing, although
  // slots between the two occupied ones are empty.
  EXPECT_EQ(FindFreeMeshSlotRun(kCachedMeshSlotFirst - 2, 2), 254);
  EXPECT_EQ(FindFreeMeshSlotRun(kCachedMeshSlotFirst, 1), -1);
  // Beyond the table a mesh is not kept.
  PlaceSkinMeshInSlot(kMeshSlotTableSize, new CSkinMesh9(0));
  // One past the end is answered with null instead of a read outside the table.
  EXPECT_EQ(GetSkinMeshSlot(kMeshSlotTableSize), nullptr);
  EXPECT_EQ(FreeSkinMeshSlot(last), 1);
  EXPECT_EQ(GetSkinMeshSlot(last), nullptr);
}

TEST_F(SlotTable, forwarders_on_an_empty_slot_return_the_empty_results) {
  // An empty slot in the searched range, a negative number, one past slot 255, and one past the
  // end of the table. Each must behave the same way.
  for (int slot : {9, -1, 256, kMeshSlotTableSize}) {
    EXPECT_EQ(IsMeshAnimationRunning(slot), 0);
    EXPECT_EQ(GetMeshAnimationLocalTime(slot, 0, 1.5), 0.0);
    EXPECT_EQ(GetMeshBonePose(slot, 0, 0, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(GetMeshNumAnimations(slot, 0), 0u);
    EXPECT_EQ(GetMeshNumScaleKeys(slot, 0, 0), 0u);
    EXPECT_EQ(GetMeshNumRotationKeys(slot, 0, 0), 0u);
    EXPECT_EQ(GetMeshNumTranslationKeys(slot, 0, 0), 0u);
    EXPECT_EQ(GetMeshAnimationSet(slot, 0), nullptr);
    EXPECT_EQ(MeshSetupAnimationSets(slot, 0, nullptr), 0);
    EXPECT_EQ(SetMeshAnimationPlayback(slot, 1), 0);
    EXPECT_EQ(LoadMeshDxanmFile(slot, "missing.anm", nullptr, nullptr), nullptr);
    // This call and the others without a result have nothing to compare. They must simply return
    // when there is no mesh to forward to.
    ChangeMeshAnimation(slot, 1);
    MeshPauseAnimation(slot);
    SetMeshEndCallbackKey(slot, 3);
    CreateMeshLock(slot);
    // The empty result is not the same for each function: this one gives 1, and
    // SetMeshSkippedContainer gives the slot number back.
    EXPECT_EQ(CreateMeshAnimationController(slot, 4, 1, 2, 0), 1);
    EXPECT_EQ(RegisterMeshAttachPoint(slot, 0, "Hand", 1, 1, 1), 0);
    EXPECT_EQ(SetMeshSkippedContainer(slot, 1, "Face"), slot);
    EXPECT_EQ(RemoveMeshFrame(slot, "Hand"), 0);
    EXPECT_EQ(MeshLoadAnimetionSetInMemory(slot, "x", 1, "set", nullptr, nullptr), nullptr);
    EXPECT_EQ(MeshCreateSetFromKeyArrays(slot, "set", 4800, 0, 0, nullptr), nullptr);
    EXPECT_EQ(MeshBuildMergedAnimationSet(slot, "x", 1, "y", 1, "set", nullptr, nullptr, nullptr, nullptr, 0, 0, 0),
              nullptr);
    KeyRecord record{};
    GetMeshKeyRecord(slot, 0, 0, 0, &record);
    SetMeshKeyRecord(slot, 0, 0, 0, &record);
    GetMeshKeyValues(slot, 0, 0, 0, nullptr, nullptr, nullptr);
    SaveMeshDxanmFile(slot, "never.anm", nullptr, 0, 1, nullptr, nullptr);
    // None of the calls above may create a mesh as a side effect.
    EXPECT_EQ(GetSkinMeshSlot(slot), nullptr);
  }
}

TEST_F(SlotTable, forwarders_reach_the_mesh_in_the_slot) {
  constexpr int kSlot = 12;
  // Animation 0 is the COG's and animation 1 the Spine's; the indices below rely on that order.
  testinstance::SlotMesh t{kSlot, true, testanim::kMeshX};  // set "Base": COG and Spine

  EXPECT_EQ(GetMeshNumAnimations(kSlot, 0), 2u);
  EXPECT_EQ(GetMeshNumTranslationKeys(kSlot, 0, 0), 2u);
  EXPECT_EQ(GetMeshNumRotationKeys(kSlot, 0, 0), 2u);
  EXPECT_EQ(GetMeshNumScaleKeys(kSlot, 0, 0), 0u);
  EXPECT_EQ(GetMeshNumScaleKeys(kSlot, 0, 1), 1u);
  d3dx::KeyframedAnimationSet* set = GetMeshAnimationSet(kSlot, 0);
  ASSERT_NE(set, nullptr);
  EXPECT_STREQ(set->GetName(), "Base");
  // The getter hands out a reference of its own, so the caller releases it.
  set->Release();
  // The position is wrapped into the set's period: whole periods drop out of 2.25 and 0.25
  // remains.
  EXPECT_DOUBLE_EQ(GetMeshAnimationLocalTime(kSlot, 0, 2.25), 0.25);
  d3dx::Quaternion q;
  // Outputs that are not wanted may be null; here just the rotation is asked for.
  ASSERT_EQ(GetMeshBonePose(kSlot, 0, 0, 1.0, nullptr, &q, nullptr), d3dx::S_OK);
  EXPECT_FLOAT_EQ(q.x, -0.6f);

  KeyRecord r{};
  GetMeshKeyRecord(kSlot, 0, 1, 0, &r);
  EXPECT_EQ(r.translation[1], 0.5f);
  // One field of the record just read is changed, so writing it back leaves the rest of the key as
  // it was.
  r.translation[1] = 3.0f;
  SetMeshKeyRecord(kSlot, 0, 1, 0, &r);
  float scale[3] = {}, rotation[4] = {}, translation[3] = {};
  // Reads the key through the second getter, which shows that the change went into the mesh's set
  // and not just into the record.
  GetMeshKeyValues(kSlot, 0, 1, 0, scale, rotation, translation);
  EXPECT_EQ(translation[1], 3.0f);
  EXPECT_EQ(scale[0], 1.0f);

  MeshPlayAnimation(kSlot);
  EXPECT_EQ(IsMeshAnimationRunning(kSlot), 1);
  MeshPauseAnimation(kSlot);
  EXPECT_EQ(IsMeshAnimationRunning(kSlot), 0);

  // Key times are in ticks, so at 4800 ticks per second the move lasts one second.
  const d3dx::KeyVector3 moves[2] = {{0, {0, 0, 0}}, {4800, {0, 0, 9}}};
  AnimationKeyArrays arrays[1];
  // The scale and rotation fields keep their defaults, so the set is made from translation keys
  // alone.
  arrays[0].frameName = "Hand";
  arrays[0].numTranslationKeys = 2;
  arrays[0].translationKeys = moves;
  set = MeshCreateSetFromKeyArrays(kSlot, "made", 4800, 1, 0, arrays);
  ASSERT_NE(set, nullptr);
  EXPECT_STREQ(set->GetName(), "made");
  set->Release();

  // A motion written from the slot reads back through it, and merges.
  testsupport::TempDir dir;
  const std::string path = dir.EnginePath("slot.anm");
  // Saved after the key was changed, so the file must hold y 3 for the Spine and not the loaded
  // 0.5.
  SaveMeshDxanmFile(kSlot, path.c_str(), nullptr, 0, 0, nullptr, nullptr);
  set = LoadMeshDxanmFile(kSlot, path.c_str(), nullptr, nullptr);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->GetNumAnimations(), 2u);
  d3dx::KeyVector3 key;
  set->GetTranslationKey(1, 0, &key);
  EXPECT_EQ(key.Value.y, 3.0f) << "the changed key was written";
  set->Release();
  const std::string image = testsupport::ReadFileBytes(dir.Path() / "slot.anm");
  // The second image is null with size 0, so the merged set consists of the first image's two
  // animations.
  set = MeshBuildMergedAnimationSet(kSlot, image.data(), image.size(), nullptr, 0, "merged", nullptr, nullptr,
                                    nullptr, nullptr, -1, 0, 0);
  ASSERT_NE(set, nullptr);
  EXPECT_STREQ(set->GetName(), "merged");
  EXPECT_EQ(set->GetNumAnimations(), 2u);
  set->Release();

  // With a mesh in the slot the result is 0, unlike the slot number that an empty slot returns.
  EXPECT_EQ(SetMeshSkippedContainer(kSlot, 1, "Face"), 0);
  // Takes the frame out of the mesh's own tree, as the two lookups below show. It comes last
  // because the calls above use the complete tree.
  EXPECT_EQ(RemoveMeshFrame(kSlot, "Hand"), 1);
  EXPECT_EQ(d3dx::FrameFind(t.root, "Hand"), nullptr);
  EXPECT_NE(d3dx::FrameFind(t.root, "Spine"), nullptr);
}
