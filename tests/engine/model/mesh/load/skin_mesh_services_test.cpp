// The small services of a loaded skinned mesh: attach points, frame removal,
// the frame pin, frame positions and release.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/model/mesh/slots/mesh_slot_loading.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/mesh/frames/skin_mesh_container.h"
#include "tests/support/message_box_script.h"
#include "tests/engine/model/mesh/load/load_fixture.h"

namespace testload {
namespace {

// Exercises what a loaded mesh offers afterwards: attach points, adding and removing frames, the
// frame pin, frame positions, release, slots, rebuilt controllers and mesh optimisation. The
// Services fixture loads one model with a skinned body, a rigid prop and an animation, and its
// tests look frames up by name and then change that tree. Frame pointers are valid only until
// their frame is removed, so the tests look frames up again after such a change. The tests on
// LoadTest itself load a model of their own.
SkinFrame* Find(CSkinMesh9& mesh, const char* name) {
  return static_cast<SkinFrame*>(d3dx::FrameFind(mesh.GetFrameRoot(), name));
}

class Services : public LoadTest {
 protected:
  // The tests rely on this shape: bones B0 to B3, with Prop and its PropTip below B1. The
  // assertion is fatal, and a fatal failure in SetUp keeps the test body from running on a mesh
  // that did not load.
  void SetUp() override {
    LoadTest::SetUp();
    StripModel model;
    model.bones = 4;
    model.rigidProp = true;
    model.animation = true;
    ASSERT_EQ(Load(model), d3dx::S_OK);
  }
};

// Valid points run from 0 to 47, and a name may have up to 127 characters, which leaves room for a
// terminator in 128 bytes. The last case sits on both limits at once and is the only one accepted.
TEST_F(Services, attach_points_refuse_bad_numbers_and_long_names_and_a_missing_frame_ends_the_scan) {
  const std::string name127(127, 'a'), name128(128, 'a');
  struct Case {
    int point;
    const char* name;
    int result;
  } cases[] = {{48, "B1", 0}, {-1, "B1", 0}, {3, name128.c_str(), 0}, {3, nullptr, 0}, {47, name127.c_str(), 1}};
  for (const Case& k : cases) EXPECT_EQ(m_mesh->RegisterAttachPoint(k.point, k.name, 1, 2, 1), k.result) << k.point;

  SkinFrame* b1 = Find(*m_mesh, "B1");
  SkinFrame* b2 = Find(*m_mesh, "B2");
  ASSERT_EQ(m_mesh->RegisterAttachPoint(0, "B1", 1, 2, 1), 1);
  // Registering does not look for the frame, so an unknown name is accepted and shows its effect
  // only in the scan below.
  ASSERT_EQ(m_mesh->RegisterAttachPoint(1, "NoSuchFrame", 0, 0, 0), 1);
  ASSERT_EQ(m_mesh->RegisterAttachPoint(2, "B2", 3, 3, 3), 1);
  EXPECT_TRUE(m_mesh->IsAttachFrame(b1));
  EXPECT_FALSE(m_mesh->IsAttachFrame(b2)) << "the scan stops at point 1, whose frame is missing";
  ASSERT_NE(m_mesh->FindAttachOffset(b2), nullptr) << "the other lookups scan all points";
  EXPECT_FLOAT_EQ(m_mesh->FindAttachOffset(b2)->x, 3.0f);
  // B1 was registered with the offset 1, 2, 1, so y = 2 tells its offset apart from the 3, 3, 3 of
  // B2.
  EXPECT_FLOAT_EQ(m_mesh->FindAttachOffset(b1)->y, 2.0f);
  EXPECT_EQ(m_mesh->FindAttachOffset(Find(*m_mesh, "B3")), nullptr);

  d3dx::Matrix rotation;
  d3dx::MatrixRotationY(&rotation, 0.5f);
  // The rotation is stored by frame, not by point number, and reaches B2 although point 1 before
  // it has no frame.
  m_mesh->StoreAttachRotation(b2, rotation);
  ASSERT_NE(m_mesh->FindAttachRotation(b2), nullptr);
  EXPECT_FLOAT_EQ(m_mesh->FindAttachRotation(b2)->_11, rotation._11);
  EXPECT_EQ(m_mesh->FindAttachRotation(Find(*m_mesh, "B3")), nullptr);
}

TEST_F(Services, removing_a_frame_removes_its_subtree_only_and_drops_the_controller) {
  ASSERT_NE(m_mesh->GetAnimationController(), nullptr);
  // Point 0 is placed inside the subtree that is about to go and point 1 outside it, so that both
  // outcomes can be seen afterwards.
  ASSERT_EQ(m_mesh->RegisterAttachPoint(0, "PropTip", 1, 1, 1), 1);
  ASSERT_EQ(m_mesh->RegisterAttachPoint(1, "B2", 1, 1, 1), 1);
  EXPECT_FALSE(m_mesh->IsAllSkinned());
  ASSERT_EQ(m_mesh->GetContainerCount(), 2);
  EXPECT_EQ(m_mesh->RemoveFrame("prop"), 0) << "a container name is no frame";
  EXPECT_EQ(m_mesh->RemoveFrame("b1"), 0) << "names compare exactly";
  ASSERT_EQ(m_mesh->RemoveFrame("B1"), 1);
  EXPECT_EQ(Find(*m_mesh, "B1"), nullptr);
  EXPECT_EQ(Find(*m_mesh, "Prop"), nullptr);
  EXPECT_EQ(Find(*m_mesh, "PropTip"), nullptr);
  for (const char* kept : {"Root", "B0", "B2", "B3", "Body"}) EXPECT_NE(Find(*m_mesh, kept), nullptr) << kept;
  // Only addresses are compared here, so both lookups must be made after the removal.
  EXPECT_EQ(Find(*m_mesh, "B0")->Sibling(), Find(*m_mesh, "B2")) << "the next sibling takes the removed frame's place";
  EXPECT_TRUE(m_mesh->IsAllSkinned()) << "only skinned containers are left";
  EXPECT_EQ(m_mesh->GetAnimationController(), nullptr);
  // Nothing keeps pointing into the removed frames.
  ASSERT_EQ(m_mesh->GetContainerCount(), 1);
  EXPECT_STREQ(m_mesh->GetContainer(0)->Name, "body");
  EXPECT_FALSE(m_mesh->IsAttachFrame(Find(*m_mesh, "B2"))) << "point 0 lost its frame and ends the scan";
  EXPECT_NE(m_mesh->FindAttachOffset(Find(*m_mesh, "B2")), nullptr);
  const SkinMeshContainer* body = m_mesh->GetContainer(0);
  // The slot of the lost bone stays in the array and now points to an identity matrix. Closing the
  // gap would shift B2 to index 1 and break the bone numbers in the palettes.
  EXPECT_TRUE(d3dx::MatrixIsIdentity(body->BoneMatrixPointers[1])) << "bone B1 is gone";
  EXPECT_EQ(body->BoneMatrixPointers[2], &Find(*m_mesh, "B2")->CombinedTransformationMatrix);

  ASSERT_EQ(m_mesh->RemoveFrame("Root"), 1);
  EXPECT_EQ(m_mesh->GetFrameRoot(), nullptr);
  EXPECT_EQ(m_mesh->RemoveFrame("Root"), 0);
}

TEST_F(Services, an_animated_frame_added_beside_a_mesh_gets_a_container_sharing_that_mesh) {
  // With 0 as the last argument the new frame becomes the next sibling of the named one. The call
  // with 1 further down puts it below the named frame.
  ASSERT_EQ(m_mesh->AddAnimatedFrame("Extra", "Prop", 0), d3dx::S_OK);
  SkinFrame* prop = Find(*m_mesh, "Prop");
  SkinFrame* extra = Find(*m_mesh, "Extra");
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(prop->Sibling(), extra);
  auto* source = static_cast<SkinMeshContainer*>(prop->pMeshContainer);
  auto* shared = static_cast<SkinMeshContainer*>(extra->pMeshContainer);
  ASSERT_NE(shared, nullptr);
  EXPECT_STREQ(shared->Name, "Extra");
  EXPECT_EQ(shared->GetMesh(), source->GetMesh());
  EXPECT_NE(shared->pAdjacency, source->pAdjacency) << "each container frees its own adjacency";
  // The adjacency is a copy: another address with the same content.
  EXPECT_EQ(shared->pAdjacency[0], source->pAdjacency[0]);
  ASSERT_EQ(shared->NumMaterials, 1u);
  EXPECT_FLOAT_EQ(shared->pMaterials[0].MatD3D.Diffuse.r, source->pMaterials[0].MatD3D.Diffuse.r);
  EXPECT_EQ(shared->Textures[0], nullptr);
  // A frame added below a frame without a mesh gets none.
  ASSERT_EQ(m_mesh->AddAnimatedFrame("Leaf", "B3", 1), d3dx::S_OK);
  EXPECT_EQ(Find(*m_mesh, "Leaf")->pMeshContainer, nullptr);
  m_mesh.reset();  // both containers are destroyed without freeing the mesh twice
}

TEST_F(Services, a_pin_needs_a_name_and_unpinning_keeps_name_and_target) {
  m_mesh->PinFrame(1, 2, 3, nullptr);
  EXPECT_FALSE(m_mesh->IsPinned());
  const std::string longName(300, 'p');
  m_mesh->PinFrame(1, 2, 3, longName.c_str());
  // A longer name is cut to 259 characters instead of being refused.
  EXPECT_EQ(std::string(m_mesh->GetPinnedFrameName()), std::string(259, 'p'));
  m_mesh->PinFrame(1, 2, 3, "B2");
  EXPECT_TRUE(m_mesh->IsPinned());
  m_mesh->UnpinFrame();
  EXPECT_FALSE(m_mesh->IsPinned());
  EXPECT_STREQ(m_mesh->GetPinnedFrameName(), "B2");
  EXPECT_FLOAT_EQ(m_mesh->GetPinTarget().z, 3.0f);
}

TEST_F(Services, frame_positions_come_from_the_combined_matrix) {
  // The combined matrix is written directly and no pose pass follows, as it would overwrite the
  // value. _42 is the y translation.
  Find(*m_mesh, "B2")->CombinedTransformationMatrix._42 = 5.0f;
  EXPECT_FLOAT_EQ(m_mesh->GetFrameWorldPosition("B2").y, 5.0f);
  // An unknown frame gives the zero vector, which a caller cannot tell from a frame at the origin.
  const d3dx::Vector3 none = m_mesh->GetFrameWorldPosition("Nowhere");
  EXPECT_EQ(none.x, 0.0f);
  EXPECT_EQ(none.y, 0.0f);
  EXPECT_EQ(none.z, 0.0f);
}

TEST_F(Services, release_empties_the_mesh) {
  // Creates the lock first, so that the null check after Release has something to prove.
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
  // The file is the one SetUp wrote through Load. The last argument asks for the drop shadow,
  // which is why the slot has a shadow target below.
  ASSERT_EQ(LoadSkinMesh(path, kSlot, 1), d3dx::S_OK);
  // Overwriting the caller's buffer exposes a stored pointer: the mesh would then report
  // "overwritten" as its source path.
  std::snprintf(path, sizeof path, "overwritten");
  CSkinMesh9* mesh = GetSkinMeshSlot(kSlot);
  ASSERT_NE(mesh, nullptr);
  EXPECT_STREQ(mesh->GetSourcePath(), "data/model/m.x");
  EXPECT_EQ(GetMeshShadowTargets(kSlot), &mesh->GetRenderTargets());
  EXPECT_EQ(GetMeshShadowTargets(kSlot)->hasShadowTex, 1);
  FreeSkinMeshSlot(kSlot);
  // Once the slot is free the lookup returns null, so a pointer to the targets must not be kept
  // beyond that.
  EXPECT_EQ(GetMeshShadowTargets(kSlot), nullptr);
}

}  // namespace
}  // namespace testload

namespace testload {
namespace {

TEST_F(Services, a_rebuilt_controller_keeps_the_sets_in_order_and_binds_only_frames_of_the_tree) {
  d3dx::AnimationController* source = nullptr;
  // The limits are 8 outputs, 4 sets, 2 tracks and 4 events. The rebuilt controller has to take
  // over the first two, as checked at the end.
  ASSERT_EQ(d3dx::CreateAnimationController(8, 4, 2, 4, &source), d3dx::S_OK);
  // "First" names B1; "Second" names B0, B2 and a frame the tree does not have.
  const d3dx::KeyVector3 key{0, {0, 0, 0}};
  const std::vector<std::vector<const char*>> sets = {{"B1"}, {"B0", "B2", "Ghost"}};
  const char* setNames[] = {"First", "Second"};
  for (int k = 0; k < 2; ++k) {
    d3dx::KeyframedAnimationSet* set = nullptr;
    ASSERT_EQ(d3dx::CreateKeyframedAnimationSet(setNames[k], 4800, d3dx::PLAYBACK_LOOP,
                                                std::uint32_t(sets[k].size()), 0, nullptr, &set),
              d3dx::S_OK);
    // Each name gets one scale key, no rotation key and one translation key. The same zero key
    // serves for both, since only the names matter here.
    for (const char* name : sets[k]) set->RegisterAnimationSRTKeys(name, 1, 0, 1, &key, nullptr, &key);
    ASSERT_EQ(source->RegisterAnimationSet(set), d3dx::S_OK);
    // The controller holds its own reference after registration, so the one from creation is given
    // back.
    set->Release();
  }
  // The rebuild gives up the source controller, so without this extra reference the check of its
  // emptied set list would read a destroyed object.
  source->AddRef();  // one reference for the test to look at afterwards

  const char* excluded[] = {"B2"};
  d3dx::AnimationController* rebuilt = m_mesh->RebuildAnimationController(m_mesh->GetFrameRoot(), source, excluded, 1);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(source->GetNumAnimationSets(), 0u) << "every set moved over";
  ASSERT_EQ(rebuilt->GetNumAnimationSets(), 2u);
  d3dx::KeyframedAnimationSet* first = nullptr;
  rebuilt->GetAnimationSet(0, &first);
  EXPECT_STREQ(first->GetName(), "First");
  // GetAnimationSet hands out a reference that the caller has to release.
  first->Release();
  EXPECT_EQ(rebuilt->GetNumAnimationOutputs(), 2u) << "B1 and B0: B2 is excluded and Ghost has no frame";
  EXPECT_EQ(rebuilt->GetMaxNumAnimationSets(), 4u);
  EXPECT_EQ(rebuilt->GetMaxNumAnimationOutputs(), 8u);
  rebuilt->Release();
  source->Release();
  EXPECT_EQ(m_mesh->RebuildAnimationController(m_mesh->GetFrameRoot(), nullptr, nullptr, 0), nullptr);
}

TEST_F(LoadTest, an_animation_source_keeps_only_the_controller_with_its_sets) {
  StripModel model;
  model.animation = true;
  Write("data/model/anim.x", StripModelText(model));
  m_mesh = std::make_unique<CSkinMesh9>(m_device.Get(), kSlot);
  ASSERT_EQ(m_mesh->LoadAnimationSource("data/model/anim.x"), d3dx::S_OK);
  EXPECT_EQ(m_mesh->GetFrameRoot(), nullptr);
  EXPECT_EQ(m_mesh->GetPaletteSize(), 0);
  d3dx::AnimationController* controller = m_mesh->GetAnimationController();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->GetNumAnimationSets(), 1u);
  EXPECT_EQ(controller->GetNumAnimationOutputs(), 0u) << "no output points into the destroyed frames";
  // With no outputs left, advancing the time has no frame matrix to write to.
  controller->AdvanceTime(0.5, nullptr);  // safe to run

  testsupport::MessageBoxScript boxes;
  EXPECT_TRUE(d3dx::Failed(m_mesh->LoadAnimationSource("../outside.x")));
}

TEST_F(LoadTest, optimising_sorts_the_faces_of_each_mesh_by_material) {
  StripModel model;
  // Zero bones make the body a rigid mesh, so its attributes are material numbers and not bone
  // combinations.
  model.bones = 0;
  model.textures = {"", "", ""};
  ASSERT_EQ(Load(model), d3dx::S_OK);
  auto* body = static_cast<SkinMeshContainer*>(
      static_cast<SkinFrame*>(d3dx::FrameFind(m_mesh->GetFrameRoot(), "Body"))->pMeshContainer);
  // The pointer is taken before the optimisation and read after it, so the test also relies on the
  // mesh being reordered in place.
  const d3dx::Mesh* mesh = body->GetMesh();
  m_mesh->OptimizeMeshes();
  const std::uint32_t* a = mesh->GetAttributeData();
  EXPECT_TRUE(std::is_sorted(a, a + mesh->GetNumFaces()));
  std::uint32_t ranges = 0;
  // Passing null for the table asks only for the number of ranges. Sorted faces give one range for
  // each of the three materials.
  mesh->GetAttributeTable(nullptr, &ranges);
  EXPECT_EQ(ranges, 3u);
}

}  // namespace
}  // namespace testload
