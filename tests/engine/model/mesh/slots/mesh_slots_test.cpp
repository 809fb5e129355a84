// The mesh slot table: ownership and the empty-slot results of the
// forwarding entry points.
#include <gtest/gtest.h>

#include "engine/limits.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "platform/d3dx/anim_controller.h"

namespace {

// Empties every slot a test used.
struct SlotTable : testing::Test {
  void TearDown() override {
    for (int i = 0; i < kMeshSlotTableSize; ++i) FreeSkinMeshSlot(i);
  }
};

// A controller whose reference count shows whether a mesh holding it was deleted.
d3dx::AnimationController* NewController() {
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
  EXPECT_EQ(c->AddRef(), 2u);  // only ours and this one are left
  c->Release();
  EXPECT_EQ(FreeSkinMeshSlot(7), 7);
  EXPECT_EQ(FreeSkinMeshSlot(0), 0);
  c->Release();
}

TEST_F(SlotTable, storing_over_an_occupied_slot_deletes_the_old_mesh) {
  d3dx::AnimationController* c = NewController();
  auto* old = new CSkinMesh9(3);
  old->SetAnimationController(c);
  PlaceSkinMeshInSlot(3, old);
  auto* fresh = new CSkinMesh9(3);
  PlaceSkinMeshInSlot(3, fresh);
  EXPECT_EQ(GetSkinMeshSlot(3), fresh);
  EXPECT_EQ(c->Release(), 0u);  // the old mesh let go of its reference
}

TEST_F(SlotTable, the_cached_slots_hold_meshes_up_to_the_table_end) {
  const int last = kMeshSlotTableSize - 1;
  auto* first = new CSkinMesh9(kCachedMeshSlotFirst);
  auto* end = new CSkinMesh9(last);
  PlaceSkinMeshInSlot(kCachedMeshSlotFirst, first);
  PlaceSkinMeshInSlot(last, end);
  EXPECT_EQ(GetSkinMeshSlot(kCachedMeshSlotFirst), first);
  EXPECT_EQ(GetSkinMeshSlot(last), end);
  // Beyond the table a mesh is not kept.
  PlaceSkinMeshInSlot(kMeshSlotTableSize, new CSkinMesh9(0));
  EXPECT_EQ(GetSkinMeshSlot(kMeshSlotTableSize), nullptr);
  EXPECT_EQ(FreeSkinMeshSlot(last), 1);
  EXPECT_EQ(GetSkinMeshSlot(last), nullptr);
}

TEST_F(SlotTable, forwarders_on_an_empty_slot_return_the_empty_results) {
  for (int slot : {9, -1, 256, kMeshSlotTableSize}) {
    EXPECT_EQ(MeshSetupAnimationSets(slot, 0, nullptr), 0);
    EXPECT_EQ(SetMeshAnimationPlayback(slot, 1), 0);
    ChangeMeshAnimation(slot, 1);
    SetMeshEndCallbackKey(slot, 3);
    CreateMeshLock(slot);
    EXPECT_EQ(CreateMeshAnimationController(slot, 4, 1, 2, 0), 1);
    EXPECT_EQ(RegisterMeshAttachPoint(slot, 0, "Hand", 1, 1, 1), 0);
    EXPECT_EQ(MeshLoadAnimetionSetInMemory(slot, "x", 1, "set", nullptr, nullptr), nullptr);
    EXPECT_EQ(GetSkinMeshSlot(slot), nullptr);
  }
}
