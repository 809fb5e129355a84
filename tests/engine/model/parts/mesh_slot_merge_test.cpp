// Merging one slot's model into another's: which trees fit, and the animation
// sets joining so that the merged model's controller drives the frames that
// came with the part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/character/mesh_materials.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/parts/mesh_slot_merge.h"
#include "platform/d3dx/anim_controller.h"
#include "platform/d3dx/anim_set.h"
#include "tests/support/skin_model_builder.h"

using testsupport::AddChild;
using testsupport::AddContainer;
using testsupport::NewFrame;
using testsupport::NewStripContainer;
using testsupport::StripSpec;

namespace {

constexpr int kDst = 50, kSrc = 51;

// Root > Scene_Root > Head ("head", skinned to Head) in the slot; the frames
// below Scene_Root are returned for the test to extend.
SkinFrame* PlaceModel(int slot, bool sceneRoot = true, const std::string& top = "Head") {
  SkinFrame* root = NewFrame("Root");
  SkinFrame* under = sceneRoot ? AddChild(root, NewFrame("Scene_Root")) : root;
  SkinFrame* head = AddChild(under, NewFrame(top));
  auto* mesh = new CSkinMesh9(slot);
  mesh->SetFrameRoot(root);
  PlaceSkinMeshInSlot(slot, mesh);
  return head;
}

StripSpec Skinned(std::vector<std::string> bones) {
  StripSpec s;
  s.bones = std::move(bones);
  return s;
}

// A set of one-key animations, each moving its frame to (x, 0, 0).
d3dx::KeyframedAnimationSet* NewSet(const char* name, const std::vector<std::pair<std::string, float>>& frames) {
  d3dx::KeyframedAnimationSet* set = nullptr;
  // The set is created with room for as many animations as there are frames in the list, one for
  // each registration in the loop below.
  d3dx::CreateKeyframedAnimationSet(name, 4800, d3dx::PLAYBACK_LOOP, static_cast<std::uint32_t>(frames.size()), 0,
                                    nullptr, &set);
  for (const auto& [frame, x] : frames) {
    d3dx::KeyVector3 t{0, {x, 0, 0}};
    // No scale or rotation keys and a single translation key at time 0, so the pose is the same at
    // any time, and _41 of a frame's matrix tells which set moved it.
    set->RegisterAnimationSRTKeys(frame.c_str(), 0, 0, 1, nullptr, nullptr, &t);
  }
  return set;
}

// Takes over the caller's reference to each set: the controller holds its own after registering,
// so the local one is released. The controller is created for at most four sets, which limits what
// a test can pass.
void GiveSets(int slot, const std::vector<d3dx::KeyframedAnimationSet*>& sets) {
  d3dx::AnimationController* c = nullptr;
  d3dx::CreateAnimationController(8, 4, 2, 0, &c);
  for (d3dx::KeyframedAnimationSet* s : sets) {
    c->RegisterAnimationSet(s);
    s->Release();
  }
  GetSkinMeshSlot(slot)->SetAnimationController(c);
  c->Release();
}

// Lists the names by set index, so the expectations also fix the order in which merged sets are
// appended. A slot without a controller gives an empty list.
std::vector<std::string> SetNames(int slot) {
  std::vector<std::string> names;
  d3dx::AnimationController* c = GetSkinMeshSlot(slot)->GetAnimationController();
  for (std::uint32_t i = 0; c && i < c->GetNumAnimationSets(); ++i) {
    d3dx::KeyframedAnimationSet* s = nullptr;
    c->GetAnimationSet(i, &s);
    names.emplace_back(s->GetName());
  }
  return names;
}

class MeshSlotMerge : public ::testing::Test {
 protected:
  // Starts from empty slots whatever ran before. This means the teardown calls must also accept
  // slots that hold nothing.
  void SetUp() override { TearDown(); }
  void TearDown() override {
    for (int s : {kDst, kSrc}) {
      DeleteMeshInstance(s);
      FreeSkinMeshSlot(s);
      ResetMeshMaterials(s);
    }
  }
  // Looks the frame up by name in the slot's current tree, so after a merge it finds the joined
  // frames too. The slot must hold a model.
  SkinFrame* Frame(int slot, const char* name) {
    return static_cast<SkinFrame*>(d3dx::FrameFind(GetSkinMeshSlot(slot)->GetFrameRoot(), name));
  }
};

}  // namespace

TEST_F(MeshSlotMerge, trees_fit_only_with_a_scene_root_on_both_sides_frames_below_it_and_every_bone_found) {
  // Each shape departs from kFits in one point only, so a wrong answer names the rule that broke.
  enum Shape { kFits, kNoSourceSceneRoot, kNoTargetSceneRoot, kEmptySourceSceneRoot, kBoneNowhere, kBoneInTarget,
               kEmptySource, kSameSlot };
  struct Case {
    Shape shape;
    bool fits;
  };
  for (const Case& k : {Case{kFits, true}, Case{kNoSourceSceneRoot, false}, Case{kNoTargetSceneRoot, false},
                        Case{kEmptySourceSceneRoot, false}, Case{kBoneNowhere, false}, Case{kBoneInTarget, true},
                        Case{kEmptySource, false}, Case{kSameSlot, false}}) {
    SCOPED_TRACE(static_cast<int>(k.shape));
    TearDown();
    SkinFrame* head = PlaceModel(kDst, k.shape != kNoTargetSceneRoot);
    // Neck exists only in the target. kBoneInTarget skins the part to it, which must fit, because
    // the bones are looked up across both trees.
    AddChild(head, NewFrame("Neck"));
    if (k.shape != kEmptySource) {
      SkinFrame* brow = PlaceModel(kSrc, k.shape != kNoSourceSceneRoot, "Brow");
      const char* bone = k.shape == kBoneNowhere ? "Ear" : k.shape == kBoneInTarget ? "Neck" : "Brow";
      // With kFits both entries name Brow, so a bone listed twice is accepted as well.
      AddContainer(brow, NewStripContainer("brow", Skinned({"Brow", bone})));
      if (k.shape == kEmptySourceSceneRoot) {
        SkinFrame* scene = Frame(kSrc, "Scene_Root");
        // Scene_Root keeps no frames: the brow becomes the root's second child.
        scene->pFrameFirstChild = nullptr;
        // Brow is hung back into the tree, so its container and bone can still be found and the
        // empty Scene_Root is the only reason left to refuse.
        AddChild(GetSkinMeshSlot(kSrc)->GetFrameRoot(), brow);
      }
    }
    // For kSameSlot the target is passed twice. Its tree would do on either side, so the refusal
    // comes from the slots being equal.
    EXPECT_EQ(FrameHierarchiesFit(kDst, k.shape == kSameSlot ? kDst : kSrc), k.fits);
  }
}

TEST_F(MeshSlotMerge, merged_frames_carry_their_animations_into_the_target_controller) {
  PlaceModel(kDst);
  SkinFrame* brow = PlaceModel(kSrc, true, "Brow");
  AddContainer(brow, NewStripContainer("brow"));
  // "idle" exists on both sides: the target's own keys for Head win, the
  // part adds Brow's; "blink" is the part's alone.
  GiveSets(kDst, {NewSet("idle", {{"Head", 1.0f}})});
  // Head is 9 here and 1 in the target, so the pose shows whose keys survived in the joined
  // "idle".
  GiveSets(kSrc, {NewSet("idle", {{"Head", 9.0f}, {"Brow", 2.0f}}), NewSet("blink", {{"Brow", 3.0f}})});

  ASSERT_TRUE(FrameHierarchiesFit(kDst, kSrc));
  // Frames come first, so that Brow exists in the target when the animations that drive it are
  // joined. The source may be freed only after both steps have read it.
  ASSERT_EQ(MergeMeshFrames(kDst, kSrc), 1);
  ASSERT_EQ(MergeMeshAnimation(kDst, kSrc), 1);
  FreeSkinMeshSlot(kSrc);  // the part's tree goes; the merged copy stays
  // Sets are joined by name: "idle" appears once and keeps index 0, and "blink" is appended behind
  // it.
  EXPECT_EQ(SetNames(kDst), (std::vector<std::string>{"idle", "blink"}));

  d3dx::AnimationController* c = GetSkinMeshSlot(kDst)->GetAnimationController();
  struct Pose {
    std::uint32_t set;
    float head, brow;
  };
  // Set 0 is "idle", with Head from the target and Brow from the part. Set 1 is "blink", which has
  // no keys for Head, so Head is expected to stay at 0.
  for (const Pose& p : {Pose{0, 1.0f, 2.0f}, Pose{1, 0.0f, 3.0f}}) {
    SCOPED_TRACE(p.set);
    // The first round leaves Head at 1 and "blink" does not write it. Without this reset the
    // second round would read the old value instead of 0.
    d3dx::MatrixIdentity(&Frame(kDst, "Head")->TransformationMatrix);
    d3dx::KeyframedAnimationSet* set = nullptr;
    ASSERT_TRUE(d3dx::Succeeded(c->GetAnimationSet(p.set, &set)));
    c->SetTrackAnimationSet(0, set);
    c->SetTrackEnable(0, true);
    // Advancing by zero seconds is enough to evaluate the track and write the frame matrices.
    c->AdvanceTime(0.0, nullptr);
    EXPECT_FLOAT_EQ(Frame(kDst, "Brow")->TransformationMatrix._41, p.brow);
    EXPECT_FLOAT_EQ(Frame(kDst, "Head")->TransformationMatrix._41, p.head);
  }
}

TEST_F(MeshSlotMerge, a_part_without_animation_leaves_the_target_controller_as_it_was) {
  PlaceModel(kDst);
  AddContainer(PlaceModel(kSrc, true, "Brow"), NewStripContainer("brow"));
  GiveSets(kDst, {NewSet("idle", {{"Head", 1.0f}})});
  d3dx::AnimationController* before = GetSkinMeshSlot(kDst)->GetAnimationController();
  ASSERT_EQ(MergeMeshFrames(kDst, kSrc), 1);
  EXPECT_EQ(MergeMeshAnimation(kDst, kSrc), 1);
  // Compares the pointers: with nothing to add, the controller is kept as it is and not replaced
  // by an equal one.
  EXPECT_EQ(GetSkinMeshSlot(kDst)->GetAnimationController(), before);
  // A part without a controller counts as success, but a slot without a model does not.
  EXPECT_EQ(MergeMeshAnimation(kDst, 200), 0) << "an empty slot";
}

TEST_F(MeshSlotMerge, the_rebuilt_model_draws_the_merged_containers) {
  AddContainer(PlaceModel(kDst), NewStripContainer("head"));
  AddContainer(PlaceModel(kSrc, true, "Brow"), NewStripContainer("brow"));
  ASSERT_EQ(RebuildSkinMesh(kDst), d3dx::S_OK);
  EXPECT_EQ(GetSkinMeshSlot(kDst)->GetContainerCount(), 1);
  ASSERT_EQ(MergeMeshFrames(kDst, kSrc), 1);
  // Freed before the rebuild on purpose: the target must own the brow container by now, or the
  // rebuild would walk freed memory.
  FreeSkinMeshSlot(kSrc);
  ASSERT_EQ(RebuildSkinMesh(kDst), d3dx::S_OK);
  // The container count is read after a second rebuild, which takes in the container that arrived
  // with the merge: one before, two now.
  EXPECT_EQ(GetSkinMeshSlot(kDst)->GetContainerCount(), 2);
  EXPECT_EQ(RebuildSkinMesh(kSrc), d3dx::E_FAIL);
}
