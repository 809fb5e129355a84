// Characters assembled from the sample parts: one body mesh and one instance
// in the first slot, every worn part merged into it, the costume rules
// deciding what is worn.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <thread>
#include <string>

#include "engine/character/character_layout.h"
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_tables.h"
#include "engine/graphics/device_holder.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/frames/frame_walk.h"
#include "engine/model/mesh/frames/mesh_material_lookup.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/parts/character_assembly.h"
#include "engine/model/parts/morph_table.h"
#include "engine/model/physics/bone_physics.h"
#include "engine/model/physics/bone_physics_install.h"
#include "engine/model/physics/physics_job.h"
#include "engine/util/job_pile.h"
#include "engine/character/part_category.h"
#include "engine/character/part_record.h"
#include "engine/character/parts_database.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "platform/d3dx/skin_info.h"
#include "tests/support/gfx_device.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace {

// The merged body stays in this slot. The slots above it are used only while parts load and are
// empty again after the merge, so the tests look for every result here.
constexpr int kFirst = 60;

// The sample packages are mounted and the app folder redirected when the fixture is constructed.
// SetUp then needs only the device, the data tables and a reset record in character 0. Each test
// changes that character's slot first if it wants other parts, and then calls LoadCharacterParts
// itself.
class CharacterAssembly : public testsupport::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    CD3DDeviceHolder::SetDevice(m_device.Get());
    // A failed ASSERT leaves SetUp at once. GoogleTest then skips the test body but still runs
    // TearDown, so the clean-up also meets slots that were never filled.
    ASSERT_EQ(m_mount.Result(), S_OK);
    ASSERT_EQ(LoadEngineDataTables(), S_OK);
    CharacterRecord record;
    ResetCharacterRecord(&record);
    CopyCharacterRecordIn(0, &record);
  }
  void TearDown() override {
    // Slots 60 to 99 are swept rather than just the first, so that parts left behind by an
    // assembly that stopped before its merge do not reach the next test. The device pointer is
    // cleared last, after everything that was created while it was set.
    for (int s = kFirst; s < kFirst + 40; ++s) {
      DeleteMeshInstance(s);
      FreeSkinMeshSlot(s);
    }
    ClearAllDataTables();
    CD3DDeviceHolder::SetDevice(nullptr);
  }
  // Wears part `number` of costume piece category 12, 20, 13, 14, 21, 15 or 22.
  static void Wear(int category, int number) {
    // The position in this list is the costume entry's index in the character slot, and entries
    // are 8 bytes apart. Category 13 sits at index 2, so its number goes to kCostume + 16. A
    // category that is not listed writes nothing and reports nothing.
    static const int order[] = {12, 20, 13, 14, 21, 15, 22};
    for (int i = 0; i < 7; ++i)
      if (order[i] == category) GetCharacterSlot(0)->SetInt32At(chr::kCostume + 8 * std::size_t(i), number);
  }
  static std::set<int> PartTypes(int slot) {
    std::set<int> types;
    for (int c = 0; c < 32; ++c)
      if (InstanceHasPartType(slot, c)) types.insert(c);
    return types;
  }

  // Declaration order matters here: the temporary folder must exist before the app folder is
  // pointed at it, and members are destroyed in reverse, so the redirection ends before the folder
  // goes.
  testsupport::TempDir m_emptyApp;
  testsupport::ScopedAppFolder m_app{m_emptyApp.Path()};
  testsupport::ScopedMount m_mount{{testsupport::SampleDataPath().parent_path() / "pacdat" / "sample_content.pac",
                                    testsupport::SampleDataPath().parent_path() / "pacdat" / "characters.pac"}};
};

}  // namespace

TEST_F(CharacterAssembly, the_default_character_becomes_one_body_mesh_and_instance_with_every_part_merged) {
  // The return value is one past the last slot the load used. Requiring more than 65 gives the
  // loop below at least slots 61 to 65 to check, so it cannot pass by having nothing to visit.
  const int end = LoadCharacterParts(0, kFirst, 0);
  ASSERT_GT(end, kFirst + 5);
  CSkinMesh9* body = GetSkinMeshSlot(kFirst);
  ASSERT_NE(body, nullptr);
  ASSERT_NE(GetMeshInstance(kFirst), nullptr);
  for (int s = kFirst + 1; s < end; ++s) {
    EXPECT_EQ(GetSkinMeshSlot(s), nullptr) << s;
    EXPECT_EQ(GetMeshInstance(s), nullptr) << s;
  }
  EXPECT_EQ(GetInstanceKind(kFirst), 0);
  EXPECT_EQ(GetInstanceCharacterIndex(kFirst), 0);
  const std::set<int> types = PartTypes(kFirst);
  for (int c : {0, 3, 5, 6, 8, 9, 10, 11, 12, 20}) EXPECT_TRUE(types.count(c)) << "part type " << c;
  EXPECT_TRUE(TestInstanceFlag(kFirst, 0)) << "the body keeps its meshes as loaded";

  // The eye look part joined beside the eye, and every skinned container
  // points at the body tree's bones.
  EXPECT_NE(d3dx::FrameFind(body->GetFrameRoot(), "m_ey_kuro"), nullptr);
  // The eye look took the last slot of the load. Its number is still remembered after the merge,
  // although the loop above has just found that slot empty.
  EXPECT_EQ(GetEyeLookSlot(0), end - 1);
  int containers = 0;
  WalkFramesChildrenFirst(body->GetFrameRoot(), [&](SkinFrame* f) {
    return WalkContainers(f, [&](SkinMeshContainer* c) {
      // Counting comes before the skin check because the total is compared with the body's
      // container count further down, and that count includes containers without skin info.
      ++containers;
      if (!c->pSkinInfo) return true;
      EXPECT_EQ(c->BoneMatrixPointers.size(), c->pSkinInfo->GetNumBones()) << c->Name;
      for (std::uint32_t b = 0; b < c->BoneMatrixPointers.size(); ++b) {
        // Bones are looked up by name from the body's root, and the addresses are compared, not
        // the matrix values. A pointer still aimed at a part's own tree would fail even if both
        // matrices were equal. A bone name the body tree lacks must give a null pointer.
        auto* bone = static_cast<SkinFrame*>(d3dx::FrameFind(body->GetFrameRoot(), c->pSkinInfo->GetBoneName(b)));
        EXPECT_EQ(c->BoneMatrixPointers[b], bone ? &bone->CombinedTransformationMatrix : nullptr) << c->Name;
      }
      return true;
    });
  });
  EXPECT_EQ(body->GetContainerCount(), containers) << "the draw tables hold the merged containers";
  EXPECT_GT(containers, 8);

  // The face parts' morph targets are in the character's table.
  MorphTable* morphs = GetCharacterMorphTable(0);
  for (int slot : {0, 3, kEyeGazeSlotStart, kEyeGazeSlotStart + 5 * 3 + 4, MorphRangeStart(5), MorphRangeStart(6) + 3}) {
    EXPECT_NE(morphs->Slot(slot)->VertexData(), nullptr) << slot;
    // The 28 bytes are six floats and one 32-bit vertex index, the stride at which the face tests
    // read these elements.
    EXPECT_EQ(morphs->Slot(slot)->Int32At(part::kElementSize), 28) << slot;
  }
  EXPECT_EQ(morphs->Slot(4)->VertexData(), nullptr) << "the eye has targets 0..3 only";

  // The merged character poses like one model.
  body->AdvanceAndPose(0, nullptr);
  EXPECT_GT(body->GetFrameWorldPosition("DanceBiped_Head").y, 10.0f);
  auto* look = static_cast<SkinFrame*>(d3dx::FrameFind(body->GetFrameRoot(), "m_ey_kuro"));
  ASSERT_NE(look, nullptr);
  ASSERT_NE(look->pMeshContainer, nullptr);
  EXPECT_STREQ(look->pMeshContainer->Name, "m_ey_kuro");
}

TEST_F(CharacterAssembly, every_merged_container_draws_with_the_textures_its_material_entries_name) {
  // The irises and pupils ("m_ey_kuro") among them: an eye look part that
  // lost its textures draws as plain white over the eye whites.
  LoadCharacterParts(0, kFirst, 0);
  CSkinMesh9* body = GetSkinMeshSlot(kFirst);
  ASSERT_NE(body, nullptr);
  // Without this flag the loop would also pass on a body whose eye look container was never
  // merged, since there would be nothing to find wrong.
  bool sawEyeLook = false;
  for (int i = 0; i < body->GetContainerCount(); ++i) {
    SkinMeshContainer* c = body->GetContainer(i);
    ASSERT_NE(c, nullptr);
    SCOPED_TRACE(c->Name);
    // The material entries of a container are consecutive: material m is entry start + m, so a
    // start of 12 puts material 2 at entry 14. The draw tables must hold the same start, or a
    // container would draw with its neighbour's textures.
    const int start = FindLoaderMaterialEntryStart(kFirst, c->Name);
    ASSERT_GE(start, 0) << "the body's list has the container's entries";
    EXPECT_EQ(body->GetContainerMaterialStart(i), start);
    sawEyeLook = sawEyeLook || std::string(c->Name) == "m_ey_kuro";
    for (std::uint32_t m = 0; m < c->NumMaterials; ++m) {
      // An entry with an empty texture name asks for no texture, so a null pointer is acceptable
      // there and the material is skipped.
      if (!*MeshMaterialEntryTexture(kFirst, start + static_cast<int>(m), 0)) continue;
      ASSERT_LT(m, c->Textures.size());
      EXPECT_NE(c->Textures[m], nullptr) << "material " << m;
    }
  }
  EXPECT_TRUE(sawEyeLook);
}

TEST_F(CharacterAssembly, reassembling_without_an_eye_part_leaves_no_eye_look_behind) {
  // The first assembly has to leave an eye look behind; otherwise the checks after the second one
  // would hold without anything having been cleared.
  ASSERT_GT(LoadCharacterParts(0, kFirst, 0), kFirst);
  ASSERT_GE(GetEyeLookSlot(0), kFirst);
  ASSERT_FALSE(IsPartRecordEmpty(GetEyeLookRecord(0)));
  // Only the eye's part number in the character slot changes. The second load goes into the same
  // mesh slot, so both the remembered slot number and the record have to be reset by the assembly
  // itself.
  GetCharacterSlot(0)->SetInt32At(chr::FaceSlot(0) + chr::FaceSlotPartOffset(3), kNoPart);
  LoadCharacterParts(0, kFirst, 0);
  EXPECT_EQ(GetEyeLookSlot(0), -1);
  EXPECT_TRUE(IsPartRecordEmpty(GetEyeLookRecord(0)));
  EXPECT_EQ(d3dx::FrameFind(GetSkinMeshSlot(kFirst)->GetFrameRoot(), "m_ey_kuro"), nullptr);
}

TEST_F(CharacterAssembly, sets_replace_the_pieces_they_cover) {
  struct Case {
    const char* what;
    int innerSet, outerSet, outerTop;
    std::set<int> worn, notWorn;
  };
  // In the second row categories 15 and 14 both get number 1 and category 21 gets 0, yet only 15
  // may show: the set suppresses pieces that were asked for. The inner top, 12, stays because an
  // outer set does not cover it.
  const Case cases[] = {
      {"an inner set hides the inner top and bottom", 1, 999, 999, {13}, {12, 20}},
      {"an outer set hides the outer top and bottom", 999, 1, 1, {15, 12}, {14, 21}},
      {"an outer top alone is worn over the inner top", 999, 999, 1, {14, 12, 20}, {13, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CharacterRecord record;
    // The slot still holds the costume numbers of the previous case, so each case starts again
    // from a reset record.
    ResetCharacterRecord(&record);
    CopyCharacterRecordIn(0, &record);
    Wear(13, c.innerSet);
    Wear(15, c.outerSet);
    Wear(14, c.outerTop);
    Wear(21, 0);
    LoadCharacterParts(0, kFirst, 0);
    const std::set<int> types = PartTypes(kFirst);
    for (int k : c.worn) EXPECT_TRUE(types.count(k)) << k;
    for (int k : c.notWorn) EXPECT_FALSE(types.count(k)) << k;
  }
}

TEST_F(CharacterAssembly, a_morph_target_file_is_kept_only_at_its_header_size_plus_the_stated_payload) {
  PartRecord header;
  // The stated payload is 56 bytes, so the only accepted file length is part::kRecordBytes + 56.
  // The cases try that length, one byte less, one byte more, and no payload at all.
  header.SetInt32At(part::kDataSize, 56);
  const std::string image(reinterpret_cast<const char*>(header.Data()), part::kRecordBytes);
  struct Case {
    const char* what;
    std::string bytes;
    bool kept;
  };
  const Case cases[] = {
      {"header and payload", image + std::string(56, '\1'), true},
      {"the header alone", image, false},
      {"a byte short", image + std::string(55, '\1'), false},
      {"a byte over", image + std::string(57, '\1'), false},
  };
  // One record serves all cases on purpose. The first case fills it, so the refused files after it
  // also show that a failed load leaves no earlier vertex data or size behind.
  PartRecord slot;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::WriteFileBytes(m_emptyApp.Path() / "data/t.vtx", c.bytes);
    EXPECT_EQ(LoadMorphTargetFile("data/t.vtx", &slot), c.kept ? S_OK : E_FAIL);
    EXPECT_EQ(slot.VertexData() != nullptr, c.kept);
    EXPECT_EQ(slot.VertexDataSize(), c.kept ? 56 : 0);
  }
}

TEST_F(CharacterAssembly, mouth_targets_past_the_record_bit_set_load_when_their_files_are_there) {
  // The number worn in category 0 selects the database in which the mouth part is then looked up.
  const int database = GetCharacterPartNumber(0, 0, 0, false);
  const int number = GetCharacterPartNumber(0, 6, 0, false);
  const PartRecord* mouth = GetPartRecord(database, 6, number);
  ASSERT_FALSE(IsPartRecordEmpty(mouth));
  std::string folder = GetPartFolder(database, 6, GetPartExtraBlock(mouth));
  // Part folders may be written with backslashes, while the path built below needs forward slashes
  // to become real nested folders under the temporary app folder.
  std::replace(folder.begin(), folder.end(), '\\', '/');
  PartRecord header;
  header.SetInt32At(part::kDataSize, 56);
  const std::string image = std::string(reinterpret_cast<const char*>(header.Data()), part::kRecordBytes) +
                            std::string(56, '\2');
  for (int target : {200, 210}) {
    char name[64];
    // Both numbers are padded to three digits: part 7 with target 200 gives the category letter
    // followed by _007_200.vtx. The files must be in place before the load, which is when targets
    // are read.
    std::snprintf(name, sizeof name, "%c_%03d_%03d.vtx", PartCategoryLetter(6), number, target);
    testsupport::WriteFileBytes(m_emptyApp.Path() / folder / name, image);
  }
  LoadCharacterParts(0, kFirst, 0);
  MorphTable* morphs = GetCharacterMorphTable(0);
  for (int target : {200, 210}) EXPECT_NE(morphs->Slot(MorphRangeStart(6) + target)->VertexData(), nullptr) << target;
  // Slot 205 lies between the two written targets, so its emptiness shows that targets load file
  // by file and not as a filled range.
  EXPECT_EQ(morphs->Slot(MorphRangeStart(6) + 205)->VertexData(), nullptr) << "no file, no target";
  for (int target = 250; target <= 255; ++target)
    EXPECT_NE(morphs->Slot(MorphRangeStart(6) + target)->VertexData(), nullptr) << "the sample's lip shape " << target;
}

TEST_F(CharacterAssembly, the_assembled_ponytail_swings_after_the_head_on_the_worker_threads) {
  InstallBonePhysics();  // as engine start-up does
  LoadCharacterParts(0, kFirst, 0);
  CSkinMeshInstance* instance = GetMeshInstance(kFirst);
  ASSERT_NE(instance, nullptr);
  ASSERT_TRUE(instance->HasPhysics) << "the rear hair's physics file came with the merge";
  CGameDataWorkPile* job = instance->GetPhysicsJob();
  ASSERT_NE(job, nullptr);
  SkinFrame* root = GetSkinMeshSlot(kFirst)->GetFrameRoot();
  EXPECT_TRUE(IsMeshSlotPhysicsFrame("Hair_Back1", kFirst));
  EXPECT_FALSE(IsMeshSlotPhysicsFrame("DanceBiped_Head", kFirst));
  auto* hair = static_cast<SkinFrame*>(d3dx::FrameFind(root, "Hair_Back1"));
  auto* head = static_cast<SkinFrame*>(d3dx::FrameFind(root, "DanceBiped_Head"));
  ASSERT_TRUE(hair && head);
  // This is the baseline for the later comparison: the simulated transform has to start out equal
  // to the rest transform, or a difference after five frames would prove no movement.
  EXPECT_TRUE(hair->Physics.restLocal == hair->PhysicsLocal()) << "assembly took the rest pose";

  // The head turns; each frame hands the pose over and the job steps it.
  d3dx::Matrix turn;
  d3dx::MatrixRotationY(&turn, 0.6f);
  // With D3DX row vectors the left factor applies first, so the head turns about its own origin by
  // 0.6 radians, about 34 degrees, and keeps its place on the neck.
  head->TransformationMatrix = turn * head->TransformationMatrix;
  StartWorkers();
  for (int frame = 0; frame < 5; ++frame) {
    // The pose is handed over before the job is pushed, and the next round starts only once the
    // job is done. Otherwise this thread and a worker would touch the same frames at once.
    ApplyPhysicsRestPose(root);
    PushJob(job);
    // The wait is bounded at 5000 sleeps of a millisecond or more, so a job that never finishes
    // fails the test after some seconds instead of hanging it.
    for (int wait = 0; wait < 5000 && !job->IsDone(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(job->IsDone());
  }
  StopWorkers();
  EXPECT_FALSE(hair->PhysicsLocal() == hair->Physics.restLocal) << "the hair lags behind the turned head";
  // This call also carries the result back: afterwards the hair frame's own transform equals the
  // simulated one, which the check above has just found to differ from the rest pose.
  ApplyPhysicsRestPose(root);
  EXPECT_TRUE(hair->TransformationMatrix == hair->PhysicsLocal()) << "and is drawn as simulated";
}
