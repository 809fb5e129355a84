// The small services of a loaded skinned mesh: attach points, frame removal,
// the frame pin, frame positions and release.
#include <gtest/gtest.h>

#include <string>

#include "engine/model/mesh_slot_loading.h"
#include "engine/model/mesh_slots.h"
#include "tests/engine/model/load/load_fixture.h"

namespace testload {
namespace {

// Gives null for an unknown name, since the cast passes null through. The cast relies on the
// mesh's frames being SkinFrame objects.
SkinFrame* Find(CSkinMesh9& mesh, const char* name) {
  return static_cast<SkinFrame*>(d3dx::FrameFind(mesh.GetFrameRoot(), name));
}

class Services : public LoadTest {
 protected:
  // The base set-up has to run before the model loads. The rigid prop gives the mesh a container
  // that is not skinned, which the IsAllSkinned checks depend on.
  void SetUp() override {
    LoadTest::SetUp();
    StripModel model;
    model.bones = 4;
    model.rigidProp = true;
    ASSERT_EQ(Load(model), d3dx::S_OK);
  }
};

TEST_F(Services, attach_points_refuse_bad_numbers_and_long_names_and_a_missing_frame_ends_the_scan) {
  const std::string name127(127, 'a'), name128(128, 'a');
  struct Case {
    int point;
    const char* name;
    // Valid points run from 0 to 47 and names hold at most 127 characters, so the last case passes
    // at both limits at once.
    int result;
  } cases[] = {{48, "B1", 0}, {-1, "B1", 0}, {3, name128.c_str(), 0}, {3, nullptr, 0}, {47, name127.c_str(), 1}};
  for (const Case& k : cases) EXPECT_EQ(m_mesh->RegisterAttachPoint(k.point, k.name, 1, 2, 1), k.result) << k.point;

  SkinFrame* b1 = Find(*m_mesh, "B1");
  SkinFrame* b2 = Find(*m_mesh, "B2");
  ASSERT_EQ(m_mesh->RegisterAttachPoint(0, "B1", 1, 2, 1), 1);
  // Registration does not look the frame up, so a name missing from the tree is accepted and
  // matters only in later scans.
  ASSERT_EQ(m_mesh->RegisterAttachPoint(1, "NoSuchFrame", 0, 0, 0), 1);
  ASSERT_EQ(m_mesh->RegisterAttachPoint(2, "B2", 3, 3, 3), 1);
  EXPECT_TRUE(m_mesh->IsAttachFrame(b1));
  EXPECT_FALSE(m_mesh->IsAttachFrame(b2)) << "the scan stops at point 1, whose frame is missing";
  ASSERT_NE(m_mesh->FindAttachOffset(b2), nullptr) << "the other lookups scan all points";
  EXPECT_FLOAT_EQ(m_mesh->FindAttachOffset(b2)->x, 3.0f);
  EXPECT_FLOAT_EQ(m_mesh->FindAttachOffset(b1)->y, 2.0f);
  EXPECT_EQ(m_mesh->FindAttachOffset(Find(*m_mesh, "B3")), nullptr);

  d3dx::Matrix rotation;
  d3dx::MatrixRotationY(&rotation, 0.5f);
  // B2 belongs to point 2, so this also has to get past point 1, whose frame is missing. B3 has no
  // point and therefore no rotation.
  m_mesh->StoreAttachRotation(b2, rotation);
  ASSERT_NE(m_mesh->FindAttachRotation(b2), nullptr);
  EXPECT_FLOAT_EQ(m_mesh->FindAttachRotation(b2)->_11, rotation._11);
  EXPECT_EQ(m_mesh->FindAttachRotation(Find(*m_mesh, "B3")), nullptr);
}

TEST_F(Services, removing_a_frame_removes_its_subtree_only_and_drops_the_controller) {
  // Created first, so that the null controller after the removal proves something.
  ASSERT_EQ(m_mesh->CreateAnimationController(4, 1, 1, 1), d3dx::S_OK);
  EXPECT_FALSE(m_mesh->IsAllSkinned());
  EXPECT_EQ(m_mesh->RemoveFrame("prop"), 0) << "a container name is no frame";
  EXPECT_EQ(m_mesh->RemoveFrame("b1"), 0) << "names compare exactly";
  // Prop and PropTip lie below B1 and go with it, while B2 is its sibling and stays.
  ASSERT_EQ(m_mesh->RemoveFrame("B1"), 1);
  EXPECT_EQ(Find(*m_mesh, "B1"), nullptr);
  EXPECT_EQ(Find(*m_mesh, "Prop"), nullptr);
  EXPECT_EQ(Find(*m_mesh, "PropTip"), nullptr);
  for (const char* kept : {"Root", "B0", "B2", "B3", "Body"}) EXPECT_NE(Find(*m_mesh, kept), nullptr) << kept;
  EXPECT_EQ(Find(*m_mesh, "B0")->Sibling(), Find(*m_mesh, "B2")) << "the next sibling takes the removed frame's place";
  EXPECT_TRUE(m_mesh->IsAllSkinned()) << "only skinned containers are left";
  EXPECT_EQ(m_mesh->GetAnimationController(), nullptr);

  ASSERT_EQ(m_mesh->RemoveFrame("Root"), 1);
  EXPECT_EQ(m_mesh->GetFrameRoot(), nullptr);
  // With the tree empty, a further removal finds nothing and reports 0.
  EXPECT_EQ(m_mesh->RemoveFrame("Root"), 0);
}

TEST_F(Services, a_pin_needs_a_name_and_unpinning_keeps_name_and_target) {
  m_mesh->PinFrame(1, 2, 3, nullptr);
  // A null name refuses the pin as a whole.
  EXPECT_FALSE(m_mesh->IsPinned());
  const std::string longName(300, 'p');
  m_mesh->PinFrame(1, 2, 3, longName.c_str());
  // A long name is cut to 259 characters here, whereas the instance's SetPin keeps its previous
  // name.
  EXPECT_EQ(std::string(m_mesh->GetPinnedFrameName()), std::string(259, 'p'));
  m_mesh->PinFrame(1, 2, 3, "B2");
  EXPECT_TRUE(m_mesh->IsPinned());
  m_mesh->UnpinFrame();
  EXPECT_FALSE(m_mesh->IsPinned());
  EXPECT_STREQ(m_mesh->GetPinnedFrameName(), "B2");
  EXPECT_FLOAT_EQ(m_mesh->GetPinTarget().z, 3.0f);
}

TEST_F(Services, frame_positions_come_from_the_combined_matrix) {
  // _42 is the y of the translation row. It is written directly and no frame update follows, so
  // the value read back can come only from the combined matrix.
  Find(*m_mesh, "B2")->CombinedTransformationMatrix._42 = 5.0f;
  EXPECT_FLOAT_EQ(m_mesh->GetFrameWorldPosition("B2").y, 5.0f);
  const d3dx::Vector3 none = m_mesh->GetFrameWorldPosition("Nowhere");
  EXPECT_EQ(none.x, 0.0f);
  EXPECT_EQ(none.y, 0.0f);
  EXPECT_EQ(none.z, 0.0f);
}

TEST_F(Services, release_empties_the_mesh) {
  // Gives Release a lock to drop; otherwise the null check below would prove little.
  m_mesh->CreateLock();
  m_mesh->Release();
  EXPECT_EQ(m_mesh->GetFrameRoot(), nullptr);
  EXPECT_EQ(m_mesh->GetContainerCount(), 0);
  EXPECT_FALSE(m_mesh->AreContainersCollected());
  EXPECT_EQ(m_mesh->GetPaletteSize(), 0);
  EXPECT_EQ(m_mesh->GetLock(), nullptr);
  EXPECT_EQ(m_mesh->GetCallbackHandler(), nullptr);
  m_mesh->Release();  // twice is harmless
}

TEST_F(Services, the_slot_loader_keeps_its_own_copy_of_the_path) {
  char path[64] = "data/model/m.x";
  ASSERT_EQ(LoadSkinMesh(path, kSlot, 1), d3dx::S_OK);
  // Overwrites the caller's buffer: a stored pointer would now read "overwritten".
  std::snprintf(path, sizeof path, "overwritten");
  CSkinMesh9* mesh = GetSkinMeshSlot(kSlot);
  ASSERT_NE(mesh, nullptr);
  EXPECT_STREQ(mesh->GetSourcePath(), "data/model/m.x");
  // The targets are the mesh's own, compared by address, so the pointer must not be used after the
  // slot is freed.
  EXPECT_EQ(GetMeshShadowTargets(kSlot), &mesh->GetRenderTargets());
  EXPECT_EQ(GetMeshShadowTargets(kSlot)->hasShadowTex, 1);
  FreeSkinMeshSlot(kSlot);
  EXPECT_EQ(GetMeshShadowTargets(kSlot), nullptr);
}

}  // namespace
}  // namespace testload
