// A part model loaded into a slot through the scene-object set-up: the binary
// model of the record's file name from the part folder, the record's colour
// category on every material, and a scene object that owns the paused
// instance in the given view.
#include <gtest/gtest.h>

#include "engine/character/data_tables.h"
#include "engine/character/mesh_material_layout.h"
#include "engine/character/mesh_materials.h"
#include "engine/character/part_category.h"
#include "engine/character/part_record.h"
#include "engine/character/parts_database.h"
#include "engine/graphics/device_holder.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/parts/part_mesh_loading.h"
#include "engine/scene/part_scene_objects.h"
#include "engine/scene/scene_objects.h"
#include "tests/support/gfx_device.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace {

// Loads part records into one fixed slot through LoadPartMeshEx and checks what that leaves under
// the slot's number: the skin mesh, the mesh instance and the scene object. The fixture puts the
// device, the data tables, an empty object table and the part set-up in place before a test, and
// takes them down afterwards. The tests copy a record out of the loaded tables and edit the copy,
// so the shared record keeps its contents. One test follows a load that succeeds, the other two
// loads that fail.
constexpr int kSlot = 90;

class PartSceneObject : public testsupport::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    CD3DDeviceHolder::SetDevice(m_device.Get());
    ASSERT_EQ(m_mount.Result(), S_OK);
    // The tests dereference GetPartRecord directly, so a failed table load has to stop here; a
    // fatal failure in SetUp skips the test body, while TearDown still runs.
    ASSERT_EQ(LoadEngineDataTables(), S_OK);
    ResetSceneObjects();
    InstallPartSceneObjects();
  }
  void TearDown() override {
    // The instance goes before the skin mesh it was made from, and both go while the device is
    // still set.
    DeleteMeshInstance(kSlot);
    FreeSkinMeshSlot(kSlot);
    SetPartSceneObjectHook(nullptr);
    ResetSceneObjects();
    ClearAllDataTables();
    CD3DDeviceHolder::SetDevice(nullptr);
  }

  testsupport::TempDir m_emptyApp;
  // This initializer reads m_emptyApp, so the folder has to be declared first. Destruction runs in
  // reverse, the mount before both.
  testsupport::ScopedAppFolder m_app{m_emptyApp.Path()};
  testsupport::ScopedMount m_mount{{testsupport::SampleDataPath().parent_path() / "pacdat" / "sample_content.pac",
                                    testsupport::SampleDataPath().parent_path() / "pacdat" / "characters.pac"}};
};

}  // namespace

TEST_F(PartSceneObject, a_part_loads_its_binary_model_as_a_paused_scene_object_in_the_view) {
  PartRecord record;
  std::memcpy(record.Data(), GetPartRecord(0, 0, 0)->Data(), part::kRecordBytes);
  // The raw byte copy also brings over the pointer slot of the table's record; zeroing it keeps
  // the copy from carrying that value.
  record.SetInt32At(part::kDataPointerSlot, 0);
  record.SetTextAt(part::kBaseName, part::kBaseNameBytes, "A_000.model");  // another extension
  record.SetInt32At(part::kColourCategory, 7);
  ASSERT_TRUE(LoadPartMeshEx(3, kSlot, &record, "data/body/", 1, 0));
  CSkinMesh9* mesh = GetSkinMeshSlot(kSlot);
  ASSERT_NE(mesh, nullptr);
  // The folder is put in front and the extension replaced: "A_000.model" becomes
  // "data/body/A_000.XB".
  EXPECT_STREQ(mesh->GetSourcePath(), "data/body/A_000.XB");
  const MeshMaterialBlock* block = GetMeshMaterialBlock(kSlot);
  // With no entries the loop below would pass without checking anything.
  ASSERT_GT(block->EntryCount(), 0);
  for (int i = 0; i < block->EntryCount(); ++i) EXPECT_EQ(block->entries[i].Int32At(mtl::kColourCategory), 7) << i;

  const SceneObject* object = GetSceneObject(kSlot);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->kind, kSceneObjectInstance);
  EXPECT_EQ(object->flags, 12u);
  EXPECT_EQ(object->drawMode, 2);
  EXPECT_EQ(object->effectNumber, 2);
  EXPECT_EQ(GetSceneObjectInstance(kSlot), GetMeshInstance(kSlot));
  CSkinMeshInstance* instance = GetMeshInstance(kSlot);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->GetViewId(), 3);
  EXPECT_FALSE(IsInstanceAnimationPlaying(kSlot));
}

TEST_F(PartSceneObject, a_part_that_cannot_load_leaves_the_slot_and_its_object_empty) {
  PartRecord record;
  std::memcpy(record.Data(), GetPartRecord(0, 0, 0)->Data(), part::kRecordBytes);
  record.SetInt32At(part::kDataPointerSlot, 0);
  record.SetTextAt(part::kBaseName, part::kBaseNameBytes, "nothing_here.x");
  EXPECT_FALSE(LoadPartMeshEx(0, kSlot, &record, "data/body/", 0, 0));
  EXPECT_EQ(GetSkinMeshSlot(kSlot), nullptr);
  EXPECT_EQ(GetMeshInstance(kSlot), nullptr);
  // The record itself can still be reached after a failed load; kind 0 shows that no object was
  // placed in it.
  EXPECT_EQ(GetSceneObject(kSlot)->kind, 0);
  PartRecord empty;
  EXPECT_FALSE(LoadPartMeshEx(0, kSlot, &empty, "data/body/", 0, 0));
}
