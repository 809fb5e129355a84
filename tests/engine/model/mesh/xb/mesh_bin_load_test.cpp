// Binary models loaded into mesh slots: a model converted from a text X file
// and stored as ".XB" loads back ready to pose, with the same frames,
// containers and skinning as the text model.
#include <gtest/gtest.h>

#include <string>

#include "engine/model/mesh/frames/allocate_hierarchy.h"
#include "engine/model/mesh/frames/frame_walk.h"
#include "engine/model/mesh/slots/mesh_slot_loading.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/mesh/xb/mesh_bin_file.h"
#include "tests/engine/model/mesh/load/load_fixture.h"

using testload::kSlot;
using testload::LoadTest;
using testload::StripModel;

TEST_F(LoadTest, a_converted_model_stored_as_xb_loads_into_a_slot_and_poses_like_the_text_model) {
  StripModel model;
  model.animation = true;
  model.rigidProp = true;
  model.textures = {"skin.png", ""};
  ASSERT_EQ(Load(model), d3dx::S_OK);
  // Writes the text model's tree and controller under the name that the slot loader looks for
  // further down.
  ASSERT_EQ(MeshBinWrite(m_mesh->GetFrameRoot(), m_mesh->GetAnimationController(), m_dir.EnginePath("data/model/m.XB").c_str()), 1);

  // The stored image equals one written from a tree read back from it.
  ByteBuffer first, again;
  // Build, read and build again: if the reader lost or changed a stored value, the second image
  // would differ from the first.
  ASSERT_EQ(MeshBinBuildImage(m_mesh->GetFrameRoot(), m_mesh->GetAnimationController(), &first), 1);
  SkinFrame* root = nullptr;
  d3dx::AnimationController* controller = nullptr;
  ASSERT_EQ(MeshBinReadImage(&root, &controller, first.Data(), first.Size()), 1);
  ASSERT_EQ(MeshBinBuildImage(root, controller, &again), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.Data()), again.Size()),
            std::string(reinterpret_cast<const char*>(first.Data()), first.Size()));
  // No mesh took over this tree, so the test frees it itself, with an allocator that belongs to no
  // mesh.
  CAllocateHierarchy allocator(nullptr);
  d3dx::FrameDestroy(root, &allocator);
  d3dx::SafeRelease(controller);

  // The caller passes the ".x" name, and the loader takes the ".XB" file stored beside it, which
  // IsLoadedFromBinary confirms.
  ASSERT_EQ(LoadSkinMeshXB("data/model/m.x", kSlot, 0), d3dx::S_OK);
  CSkinMesh9* binary = GetSkinMeshSlot(kSlot);
  ASSERT_NE(binary, nullptr);
  EXPECT_TRUE(binary->IsLoadedFromBinary());
  ASSERT_EQ(binary->GetContainerCount(), m_mesh->GetContainerCount());
  for (int i = 0; i < binary->GetContainerCount(); ++i) {
    SkinMeshContainer* a = m_mesh->GetContainer(i);
    SkinMeshContainer* b = binary->GetContainer(i);
    EXPECT_STREQ(b->Name, a->Name);
    EXPECT_EQ(b->GetMesh()->GetNumVertices(), a->GetMesh()->GetNumVertices());
    EXPECT_EQ(b->BoneCombinations.size(), a->BoneCombinations.size());
    EXPECT_EQ(b->BoneMatrixPointers.size(), a->BoneMatrixPointers.size());
    // Each bone must have been linked to a matrix in the new tree, because skinning reads the pose
    // through these pointers.
    for (d3dx::Matrix* p : b->BoneMatrixPointers) EXPECT_NE(p, nullptr);
  }
  ASSERT_NE(binary->GetAnimationController(), nullptr);

  // Both controllers get the same track state and the same step of 0.5 s, so any difference in
  // position comes from the loaded data.
  m_mesh->GetAnimationController()->SetTrackEnable(0, true);
  binary->GetAnimationController()->SetTrackEnable(0, true);
  m_mesh->AdvanceAndPose(0.5, nullptr);
  binary->AdvanceAndPose(0.5, nullptr);
  for (const char* bone : {"B0", "B1", "B7", "Prop", "PropTip"}) {
    const d3dx::Vector3 a = m_mesh->GetFrameWorldPosition(bone), b = binary->GetFrameWorldPosition(bone);
    EXPECT_NEAR(b.x, a.x, 1e-5f) << bone;
    EXPECT_NEAR(b.y, a.y, 1e-5f) << bone;
    EXPECT_NEAR(b.z, a.z, 1e-5f) << bone;
  }
  // Guards the comparison above: two models that both stayed in their rest pose would agree as
  // well.
  EXPECT_NEAR(m_mesh->GetFrameWorldPosition("B0").x, 0.5f, 1e-3f) << "the animation moved B0";
  // The slot table outlives the test, so the loaded mesh is removed by hand.
  FreeSkinMeshSlot(kSlot);
}
