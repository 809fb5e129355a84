// Merging part trees into a body at "Scene_Root": frames join by name,
// containers move only onto frames without any, the eye mesh is renamed
// beside the body's own, material entries follow, and every skinned
// container is pointed at the merged tree's bones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/character/mesh_materials.h"
#include "engine/model/mesh/frames/frame_copy.h"
#include "engine/model/parts/frame_merge.h"
#include "tests/support/skin_model_builder.h"

using testsupport::AddChild;
using testsupport::AddContainer;
using testsupport::NewFrame;
using testsupport::NewStripContainer;
using testsupport::StripSpec;

namespace {

SkinFrame* Find(SkinFrame* root, const char* name) { return static_cast<SkinFrame*>(d3dx::FrameFind(root, name)); }
// A null frame gives null, so the result of a failed Find can be passed straight in. Only the head
// of the container chain is returned; later containers on the frame are not seen.
SkinMeshContainer* First(SkinFrame* f) { return f ? static_cast<SkinMeshContainer*>(f->pMeshContainer) : nullptr; }

// Follows the first child and then the sibling links, so the names come out in link order and the
// expectations also pin where a new frame is inserted. A null frame gives an empty list, the same
// as a frame without children.
std::vector<std::string> Children(SkinFrame* f) {
  std::vector<std::string> names;
  for (SkinFrame* c = f ? f->FirstChild() : nullptr; c; c = c->Sibling()) names.push_back(c->Name);
  return names;
}

StripSpec Skinned(std::vector<std::string> bones) {
  StripSpec s;
  s.bones = std::move(bones);
  return s;
}

// Root > Scene_Root > Hips ("body", skinned to Hips and Head) > Head > {m_ey_L ("m_ey_L"), HairRoot}.
struct Body {
  // The initialisers run in declaration order, and each AddChild takes a field declared above it.
  // Moving a field above its parent would hand over an uninitialised pointer.
  SkinFrame* root = NewFrame("Root");
  SkinFrame* scene = AddChild(root, NewFrame("Scene_Root"));
  SkinFrame* hips = AddChild(scene, NewFrame("Hips", 0, 1, 0));
  SkinFrame* head = AddChild(hips, NewFrame("Head", 0, 1, 0));
  SkinFrame* eye = AddChild(head, NewFrame("m_ey_L", 0.1f, 0, 0));
  SkinFrame* hair = AddChild(head, NewFrame("HairRoot", 0, 0.2f, 0));
  Body() {
    AddContainer(hips, NewStripContainer("body", Skinned({"Hips", "Head"})));
    AddContainer(eye, NewStripContainer("m_ey_L"));
  }
  // Only the root is handed over, so a frame that a test or a merge hangs below it needs no
  // cleanup of its own.
  ~Body() { testsupport::DestroyTree(root); }
};

// A part: Root > Scene_Root > Hips ("part_hips") > Head > the frames given.
struct Part {
  SkinFrame* root = NewFrame("Root");
  SkinFrame* scene = AddChild(root, NewFrame("Scene_Root"));
  SkinFrame* hips = AddChild(scene, NewFrame("Hips"));
  SkinFrame* head = AddChild(hips, NewFrame("Head"));
  // The container sits on Hips because the body's Hips has one as well: both sides are occupied
  // there, the case in which nothing may move.
  Part() { AddContainer(hips, NewStripContainer("part_hips")); }
  ~Part() { testsupport::DestroyTree(root); }
};

constexpr int kBodySlot = 40, kPartSlot = 41;

class FrameMerge : public ::testing::Test {
 protected:
  // The material blocks are global and outlive a test, so both slots are reset before and after
  // each one. Entries relies on that, since it appends at whatever count it finds.
  void SetUp() override {
    ResetMeshMaterials(kBodySlot);
    ResetMeshMaterials(kPartSlot);
  }
  void TearDown() override { SetUp(); }
  // Appends behind the entries already in the block without checking for room, so callers must
  // stay within its 256 entries. The variation records slot and position: the third entry given to
  // slot 41 gets 41 * 100 + 2 = 4102.
  static void Entries(int slot, int count, const char* name) {
    MeshMaterialBlock* b = GetMeshMaterialBlock(slot);
    for (int i = 0; i < count; ++i) {
      b->entries[b->count].SetMeshName(name);
      b->variations[b->count] = slot * 100 + i;
      ++b->count;
    }
  }
};

}  // namespace

TEST_F(FrameMerge, containers_move_onto_frames_without_any_and_new_frames_join_under_their_parent) {
  Body body;
  Part part;
  // The body has a HairRoot too, but without a container, so this frame should be matched by name
  // and give its mesh away. HairTip below it is unknown to the body and has to arrive as a new
  // frame.
  SkinFrame* hair = AddChild(part.head, NewFrame("HairRoot"));
  AddChild(hair, NewFrame("HairTip", 0, 0.3f, 0));
  AddContainer(hair, NewStripContainer("hair", Skinned({"HairRoot", "HairTip", "Head"})));
  // Taken before the merge, which clears the part's pointer. Comparing addresses afterwards shows
  // that the container itself changed trees and was not duplicated.
  SkinMeshContainer* hairMesh = First(hair);

  ASSERT_EQ(MergeSceneRoot(body.root, part.root, kBodySlot, kPartSlot), 1);
  EXPECT_EQ(First(body.hair), hairMesh) << "the hair container moved onto the body's empty frame";
  // The part is declared last and so destroyed first. If its frame still held the container, both
  // trees would own the one the body now uses.
  EXPECT_EQ(hair->pMeshContainer, nullptr);
  EXPECT_STREQ(First(body.hips)->Name, "body") << "the body's own container stays";
  EXPECT_STREQ(First(part.hips)->Name, "part_hips") << "and the part's stays with the part";
  EXPECT_EQ(Children(body.hair), (std::vector<std::string>{"HairTip"}));
  // HairRoot appears once: the part's frame was joined to the existing one and not added beside
  // it.
  EXPECT_EQ(Children(body.head), (std::vector<std::string>{"m_ey_L", "HairRoot"}));

  // The hair's bones now are the body's frames: posing the body moves it.
  SkinFrame* tip = Find(body.root, "HairTip");
  // The pointers stand in the order of the container's bone list: HairRoot, HairTip, Head. A
  // pointer left on one of the part's frames would dangle as soon as the part is destroyed.
  ASSERT_EQ(hairMesh->BoneMatrixPointers.size(), 3u);
  EXPECT_EQ(hairMesh->BoneMatrixPointers[0], &body.hair->CombinedTransformationMatrix);
  EXPECT_EQ(hairMesh->BoneMatrixPointers[1], &tip->CombinedTransformationMatrix);
  EXPECT_EQ(hairMesh->BoneMatrixPointers[2], &body.head->CombinedTransformationMatrix);
  EXPECT_EQ(First(body.hips)->BoneMatrixPointers[1], &body.head->CombinedTransformationMatrix);
  EXPECT_FLOAT_EQ(tip->TransformationMatrix._42, 0.3f) << "the copy keeps the local matrix";
}

TEST_F(FrameMerge, a_part_brings_the_physics_of_its_bones_also_onto_bones_the_body_already_has) {
  Body body;
  Part part;
  SkinFrame* hair = AddChild(part.head, NewFrame("HairRoot"));   // the body has this bone
  SkinFrame* tip = AddChild(hair, NewFrame("HairTip", 0, 0.3f, 0));  // and not this one
  // Both source bones are switched on, one with a counterpart in the body and one without, so the
  // block has to arrive by joining as well as by copying.
  hair->Physics.enabled = tip->Physics.enabled = 1;
  hair->Physics.gravity = 0.5f;
  // Head is the reverse case: off in the part, on in the body. Copying the part's block over it
  // would lose the gravity of 0.25 checked at the end.
  part.head->Physics.enabled = 0;
  body.head->Physics.enabled = 1;  // a body bone simulated already keeps its own block
  body.head->Physics.gravity = 0.25f;
  ASSERT_EQ(MergeSceneRoot(body.root, part.root, kBodySlot, kPartSlot), 1);
  EXPECT_EQ(body.hair->Physics.enabled, 1);
  EXPECT_FLOAT_EQ(body.hair->Physics.gravity, 0.5f);
  EXPECT_EQ(Find(body.root, "HairTip")->Physics.enabled, 1);
  EXPECT_FLOAT_EQ(body.head->Physics.gravity, 0.25f);
}

TEST_F(FrameMerge, an_eye_mesh_joins_beside_the_body_eye_as_m_ey_kuro_and_a_second_one_stays_out) {
  Body body;
  {
    // The part lives only in this block. Everything looked up afterwards must therefore belong to
    // the body, not to a tree that is already gone.
    Part part;
    // The name matches the body's eye, which already has a container, so the usual move onto an
    // empty frame is not possible. The z of 0.05 tells this frame from the body's eye, whose z is
    // 0.
    SkinFrame* eye = AddChild(part.head, NewFrame("m_ey_L", 0.1f, 0, 0.05f));
    AddContainer(eye, NewStripContainer("m_ey_L"));
    ASSERT_EQ(MergeSceneRoot(body.root, part.root, kBodySlot, kPartSlot), 1);
  }
  SkinFrame* look = Find(body.root, "m_ey_kuro");
  ASSERT_NE(look, nullptr);
  // The new frame is appended behind the existing children of Head, and the body's eye keeps its
  // place and name.
  EXPECT_EQ(Children(body.head), (std::vector<std::string>{"m_ey_L", "HairRoot", "m_ey_kuro"}));
  ASSERT_NE(First(look), nullptr);
  EXPECT_STREQ(First(look)->Name, "m_ey_kuro");
  EXPECT_STREQ(First(body.eye)->Name, "m_ey_L");
  EXPECT_FLOAT_EQ(look->TransformationMatrix._43, 0.05f);

  // The body has "m_ey_kuro" now: another eye mesh neither renames nor loops.
  Part second;
  SkinFrame* eye = AddChild(second.head, NewFrame("m_ey_L"));
  AddContainer(eye, NewStripContainer("m_ey_L"));
  // This part brings both names, and by now the body has a container under each. Neither mesh
  // finds an empty frame, so both stay where they are and Head gains no child.
  SkinFrame* kuro = AddChild(second.head, NewFrame("m_ey_kuro"));
  AddContainer(kuro, NewStripContainer("m_ey_kuro"));
  ASSERT_EQ(MergeSceneRoot(body.root, second.root, kBodySlot, kPartSlot), 1);
  EXPECT_STREQ(eye->Name, "m_ey_L");
  EXPECT_NE(eye->pMeshContainer, nullptr) << "its container stays with the part";
  EXPECT_NE(kuro->pMeshContainer, nullptr);
  EXPECT_EQ(Children(body.head), (std::vector<std::string>{"m_ey_L", "HairRoot", "m_ey_kuro"}));
}

TEST_F(FrameMerge, material_entries_follow_the_part_up_to_the_list_size) {
  Body body;
  {
    Part part;
    // Two entries plus three make five: the part's first lands at index 2, and its third at index
    // 4 with variation 4102.
    Entries(kBodySlot, 2, "body");
    Entries(kPartSlot, 3, "part_hips");
    ASSERT_EQ(MergeSceneRoot(body.root, part.root, kBodySlot, kPartSlot), 1);
    const MeshMaterialBlock* b = GetMeshMaterialBlock(kBodySlot);
    EXPECT_EQ(b->count, 5);
    EXPECT_STREQ(b->entries[2].MeshName(), "part_hips");
    EXPECT_EQ(b->variations[4], kPartSlot * 100 + 2);
    // The entries are moved, not shared: the source list is empty after the merge.
    EXPECT_EQ(GetMeshMaterialBlock(kPartSlot)->count, 0);
  }
  // A list that would pass 256 entries takes what fits; the frames still merge.
  ResetMeshMaterials(kBodySlot);
  GetMeshMaterialBlock(kBodySlot)->count = 0;
  // 255 entries leave one free place, so only the first of the part's three fits, at index 255.
  // The other two are dropped, yet the part's list is emptied all the same.
  Entries(kBodySlot, 255, "body");
  Part part;
  Entries(kPartSlot, 3, "extra");
  SkinFrame* extra = AddChild(part.head, NewFrame("Ribbon"));
  // A full material list is not a failure: the result is still 1, and Ribbon, a frame without a
  // mesh, still joins.
  EXPECT_EQ(MergeSceneRoot(body.root, part.root, kBodySlot, kPartSlot), 1);
  EXPECT_EQ(GetMeshMaterialBlock(kBodySlot)->count, 256);
  EXPECT_STREQ(GetMeshMaterialBlock(kBodySlot)->entries[255].MeshName(), "extra");
  EXPECT_EQ(GetMeshMaterialBlock(kPartSlot)->count, 0);
  EXPECT_NE(Find(body.root, "Ribbon"), nullptr);
  (void)extra;
}

TEST_F(FrameMerge, a_merge_without_scene_roots_changes_nothing_and_a_missing_bone_fails_it) {
  Body body;
  Part part;
  SkinFrame* other = NewFrame("Other");
  // Each of these three calls must be refused before a frame is touched: no Scene_Root in the
  // part, no body at all, and a Scene_Root with nothing below it. The child list checked
  // afterwards shows that Head is unchanged.
  EXPECT_EQ(MergeSceneRoot(body.root, other, kBodySlot, kPartSlot), 0);
  EXPECT_EQ(MergeSceneRoot(nullptr, part.root, kBodySlot, kPartSlot), 0);
  SkinFrame* emptyScene = NewFrame("Scene_Root");
  EXPECT_EQ(MergeSceneRoot(body.root, emptyScene, kBodySlot, kPartSlot), 0) << "no frame below Scene_Root";
  // These two trees belong to no fixture object, so the test destroys them itself.
  testsupport::DestroyTree(other);
  testsupport::DestroyTree(emptyScene);
  EXPECT_EQ(Children(body.head), (std::vector<std::string>{"m_ey_L", "HairRoot"}));

  SkinFrame* ribbon = AddChild(part.head, NewFrame("Ribbon"));
  AddContainer(ribbon, NewStripContainer("ribbon", Skinned({"Ribbon", "Nowhere"})));
  // Held directly, because the check must reach the container whichever tree it hangs on after the
  // failed merge.
  SkinMeshContainer* mesh = First(ribbon);
  EXPECT_EQ(MergeSceneRoot(body.root, part.root, kBodySlot, kPartSlot), 0);
  // Binding is all or nothing for a container: Ribbon can be found, but since Nowhere cannot, not
  // even the first pointer is kept.
  EXPECT_TRUE(mesh->BoneMatrixPointers.empty()) << "the container with the missing bone has no pointers";
  // The failure does not spoil the body: its own containers still bind against its tree. The eye's
  // was built without bones, so there is nothing to look up and it succeeds.
  EXPECT_EQ(RebindContainerBoneMatrixPointers(First(body.hips), body.root), d3dx::S_OK);
  EXPECT_EQ(RebindContainerBoneMatrixPointers(First(body.eye), body.root), d3dx::S_OK) << "rigid";
}

TEST(FrameCopy, a_copy_takes_the_children_and_with_a_sibling_only_the_next_one) {
  SkinFrame* a = NewFrame("a", 1, 2, 3);
  SkinFrame* b = NewFrame("b");
  SkinFrame* c = NewFrame("c");
  // Linked by hand, since these frames are siblings at the top and have no parent for AddChild.
  a->pFrameSibling = b;
  b->pFrameSibling = c;
  AddChild(a, NewFrame("a1"));
  AddChild(a, NewFrame("a2"));
  AddChild(a, NewFrame("a3"));
  AddContainer(a, NewStripContainer("mesh"));
  SkinMeshContainer* mesh = First(a);
  a->Physics.gravity = 9.5f;
  a->FrameState = 3;

  SkinFrame* copy = nullptr;
  ASSERT_EQ(CopyFrameWithNextSibling(&copy, a), d3dx::S_OK);
  // Compares the addresses, not the text: the copy has a string of its own, so it does not depend
  // on the original's lifetime.
  EXPECT_NE(copy->Name, a->Name);
  EXPECT_STREQ(copy->Name, "a");
  EXPECT_FLOAT_EQ(copy->TransformationMatrix._43, 3.0f);
  EXPECT_FLOAT_EQ(copy->LoadedLocalMatrix._42, 2.0f);
  EXPECT_FLOAT_EQ(copy->Physics.gravity, 9.5f);
  EXPECT_EQ(copy->FrameState, 3);
  // The container is moved even by a plain copy, so copying a frame changes its source, which is
  // left without a mesh.
  EXPECT_EQ(First(copy), mesh);
  EXPECT_EQ(a->pMeshContainer, nullptr);
  ASSERT_NE(copy->Sibling(), nullptr);
  EXPECT_STREQ(copy->Sibling()->Name, "b");
  EXPECT_EQ(copy->Sibling()->Sibling(), nullptr) << "siblings after the next one are not copied";
  // Below the copy: the first child with its next sibling, and so on down.
  EXPECT_EQ(Children(copy), (std::vector<std::string>{"a1", "a2"}));

  SkinFrame* subtree = nullptr;
  // b still has c as its sibling here, so the null sibling shows that this call copies downwards
  // only.
  ASSERT_EQ(CopyFrameSubtree(&subtree, b), d3dx::S_OK);
  EXPECT_EQ(subtree->Sibling(), nullptr);
  testsupport::DestroyTree(copy);
  testsupport::DestroyTree(subtree);
  testsupport::DestroyTree(a);
}
