// The scene object table: placing kind-1 objects creates and places their
// instances, other kinds create none, and a deleted instance is never reached
// through its record.
#include <gtest/gtest.h>

#include "engine/scene/scene_objects.h"
#include "tests/engine/model/instance/instance_fixture.h"

namespace {

// Exercises the table that ties a scene object to the mesh instance of the same number.
// SetSceneObject fills the record and, for kind 1, also creates an instance from the mesh slot
// given last; later scale changes reach the record and the instance it still has. The tests then
// take the instance away, replace it, or use numbers outside the table, to show when the tie is
// broken. The fixture supplies one mesh and empties the object table around each test.
constexpr int kMeshSlot = 60;

struct SceneObjects : ::testing::Test {
  SceneObjects() { ResetSceneObjects(); }
  // The body runs before the members are destroyed, so the records are emptied while the mesh is
  // still there; the cleanup member then goes before the mesh.
  ~SceneObjects() override { ResetSceneObjects(); }
  testinstance::SlotMesh mesh{kMeshSlot};
  testinstance::InstanceSlotsCleanup cleanup;
};

TEST_F(SceneObjects, a_kind_one_object_creates_and_places_its_instance_in_its_own_slot) {
  SetSceneObject(70, 0, 12, 1, 2, 3, 10, 20, 30, 1, kMeshSlot);
  const SceneObject* o = GetSceneObject(70);
  ASSERT_NE(o, nullptr);
  // Each axis starts at 1, so the sum is 3.
  EXPECT_EQ(o->scale[0] + o->scale[1] + o->scale[2], 3.0);
  EXPECT_EQ(o->colour, 0xFFFFFFFFu);
  EXPECT_EQ(o->srcBlend, 2u);
  EXPECT_EQ(o->destBlend, 1u);
  EXPECT_EQ(o->flags, 12u);
  EXPECT_EQ(o->shown + o->active, 2);
  EXPECT_FLOAT_EQ(o->rotation[1], 20.0f);
  CSkinMeshInstance* instance = GetMeshInstance(70);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(GetSceneObjectInstance(70), instance);
  EXPECT_EQ(instance->Position[2], 3.0);
  EXPECT_EQ(instance->PlacedPosition[0], 1.0);
  EXPECT_EQ(instance->Rotation[2], 30.0);
  EXPECT_EQ(instance->Scale[0], 1.0);

  SetSceneObjectModes(70, 2, 2);
  EXPECT_EQ(o->drawMode, 2);
  EXPECT_EQ(o->effectNumber, 2);
  SetSceneObjectScale(70, 2, 3, 4);
  EXPECT_EQ(o->scale[2], 4.0);
  EXPECT_EQ(instance->Scale[1], 3.0);
}

TEST_F(SceneObjects, other_kinds_store_the_fields_but_create_no_instance) {
  // The kind is the argument before the mesh slot, here 2, so the valid mesh slot after it is not
  // used to make an instance.
  SetSceneObject(71, 0, 1, 5, 6, 7, 0, 0, 0, 2, kMeshSlot);
  EXPECT_EQ(GetSceneObject(71)->kind, 2);
  EXPECT_EQ(GetSceneObject(71)->position[1], 6.0);
  EXPECT_EQ(GetMeshInstance(71), nullptr);
  EXPECT_EQ(GetSceneObjectInstance(71), nullptr);
  SetSceneObjectScale(71, 2, 2, 2);
  EXPECT_EQ(GetSceneObject(71)->scale[0], 2.0);
}

TEST_F(SceneObjects, after_its_instance_is_deleted_the_record_reaches_nothing) {
  SetSceneObject(72, 0, 12, 0, 0, 0, 0, 0, 0, 1, kMeshSlot);
  DeleteMeshInstance(72);
  EXPECT_EQ(GetSceneObjectInstance(72), nullptr);
  SetSceneObjectScale(72, 5, 5, 5);  // only the record changes
  EXPECT_EQ(GetSceneObject(72)->scale[0], 5.0);
  // Clearing the record leaves a new instance in the slot alone.
  CreateMeshInstance(72, kMeshSlot);
  // The instance now in slot 72 was made directly and not by SetSceneObject, so clearing the
  // record must not delete it.
  ClearSceneObject(72);
  EXPECT_NE(GetMeshInstance(72), nullptr);
  EXPECT_EQ(GetSceneObjectInstance(72), nullptr);
}

TEST_F(SceneObjects, slot_numbers_outside_the_table_are_ignored) {
  for (int n : {256, -1}) {
    SetSceneObject(n, 0, 12, 0, 0, 0, 0, 0, 0, 1, kMeshSlot);
    SetSceneObjectModes(n, 2, 2);
    SetSceneObjectScale(n, 2, 2, 2);
    ClearSceneObject(n);
    EXPECT_EQ(GetSceneObject(n), nullptr);
    EXPECT_EQ(GetSceneObjectInstance(n), nullptr);
  }
}

}  // namespace
