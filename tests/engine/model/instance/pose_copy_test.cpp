// The pose copy from a group's leader to a follower: the frames are matched by
// name once, and the match follows every change of either model's frames.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/model/instance/instance_draw.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slot_loading.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/parts/frame_merge.h"
#include "instance_fixture.h"

namespace {

constexpr int kLeader = 70, kFollower = 71, kPart = 72;

std::string Frame(const char* name, float y, const std::string& children = "") {
  return std::string("Frame ") + name + " { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0," + std::to_string(y) +
         ",0,1;; }\n" + children + "}\n";
}

// The leader has two frames named "Hand" and frames the follower lacks; the
// follower has one the leader lacks.
const std::string kLeaderX =
    "xof 0303txt 0032\n" +
    Frame("Scene_Root", 0,
          Frame("DanceBiped_COG", 1, Frame("Spine", 0.5f, Frame("Hand", 0.2f)) + Frame("Hand", 0.3f) +
                                         Frame("Ribbon", 0.4f)) +
              Frame("Base", 0));
const std::string kFollowerX =
    "xof 0303txt 0032\n" +
    Frame("Scene_Root", 0, Frame("DanceBiped_COG", 1, Frame("Spine", 0.5f) + Frame("Hand", 0.3f) + Frame("Tail", 0.1f)));
// A part whose merge brings "Ribbon" to the follower.
const std::string kPartX =
    "xof 0303txt 0032\n" + Frame("Scene_Root", 0, Frame("DanceBiped_COG", 1, Frame("Ribbon", 0.4f)));

void Load(const std::string& text, int slot) {
  ASSERT_EQ(LoadSkinMeshSlotFromImage(text.data(), text.size(), "data/model/pose.x", slot, 0, 0, 0), d3dx::S_OK);
  GetSkinMeshSlot(slot)->SetPoseOnly(1);
}

template <class Visit>
void Walk(d3dx::Frame* f, Visit visit) {
  for (; f; f = f->pFrameSibling) {
    visit(f);
    Walk(f->pFrameFirstChild, visit);
  }
}

// Gives every leader frame its own matrix (translation x = its walk index).
void PoseLeader(float base) {
  float k = base;
  Walk(GetSkinMeshSlot(kLeader)->GetFrameRoot(), [&](d3dx::Frame* f) {
    d3dx::MatrixTranslation(&f->TransformationMatrix, k, 2 * k, 0);
    k += 1;
  });
}

// What copying by name gives the follower: for each leader frame in the
// copy's order, the first follower frame of its name takes its matrix.
std::map<const d3dx::Frame*, d3dx::Matrix> ByName() {
  std::map<const d3dx::Frame*, d3dx::Matrix> out;
  d3dx::Frame* target = GetSkinMeshSlot(kFollower)->GetFrameRoot();
  Walk(target, [&](d3dx::Frame* f) { out[f] = f->TransformationMatrix; });
  std::vector<const d3dx::Frame*> stack{GetSkinMeshSlot(kLeader)->GetFrameRoot()};
  while (!stack.empty()) {
    const d3dx::Frame* f = stack.back();
    stack.pop_back();
    if (d3dx::Frame* t = d3dx::FrameFind(target, f->Name)) out[t] = f->TransformationMatrix;
    if (f->pFrameSibling) stack.push_back(f->pFrameSibling);
    if (f->pFrameFirstChild) stack.push_back(f->pFrameFirstChild);
  }
  return out;
}

d3dx::Matrix FollowerMatrix(const char* name) {
  return d3dx::FrameFind(GetSkinMeshSlot(kFollower)->GetFrameRoot(), name)->TransformationMatrix;
}
d3dx::Matrix LeaderMatrix(const char* name) {
  return d3dx::FrameFind(GetSkinMeshSlot(kLeader)->GetFrameRoot(), name)->TransformationMatrix;
}

struct PoseCopy : ::testing::Test {
  void SetUp() override {
    Load(kLeaderX, kLeader);
    Load(kFollowerX, kFollower);
    CreateMeshInstance(kLeader, kLeader);
    CreateMeshInstance(kFollower, kFollower);
  }
  void TearDown() override {
    for (int s : {kLeader, kFollower, kPart}) FreeSkinMeshSlot(s);
  }
  testinstance::InstanceSlotsCleanup cleanup;
};

}  // namespace

TEST_F(PoseCopy, the_follower_takes_what_a_copy_by_name_gives_on_every_draw) {
  for (float base : {1.0f, 10.0f, 20.0f}) {
    SCOPED_TRACE(base);
    PoseLeader(base);
    const auto expected = ByName();
    CopyInstancePose(kLeader, kFollower);
    for (const auto& [frame, matrix] : expected) EXPECT_TRUE(frame->TransformationMatrix == matrix) << frame->Name;
  }
  EXPECT_TRUE(FollowerMatrix("Tail") == (d3dx::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0.1f, 0, 1)))
      << "a frame the leader lacks keeps its own";
}

TEST_F(PoseCopy, the_frame_match_follows_reloads_merges_and_removed_frames_of_either_model) {
  CopyInstancePose(kLeader, kFollower);  // matched once here
  const struct {
    const char* change;
    void (*apply)();
    const char* frame;  // a follower frame the leader's pose must reach afterwards
  } kChanges[] = {
      // The new frame may take the freed one's address: it must not be
      // taken for the frame it replaced.
      {"a follower's frame removed and another added", [] {
         ASSERT_EQ(GetSkinMeshSlot(kFollower)->RemoveFrame("Spine"), 1);
         GetSkinMeshSlot(kFollower)->AddFrame("Neck", "DanceBiped_COG", 1);
       }, "DanceBiped_COG"},
      {"the follower's frame added again", [] {
         GetSkinMeshSlot(kFollower)->AddFrame("Spine", "DanceBiped_COG", 1);
       }, "Spine"},
      {"the follower reloaded", [] { Load(kFollowerX, kFollower); }, "DanceBiped_COG"},
      {"the leader reloaded", [] { Load(kLeaderX, kLeader); }, "Spine"},
      {"a part merged into the follower", [] {
         Load(kPartX, kPart);
         ASSERT_EQ(MergeSceneRoot(GetSkinMeshSlot(kFollower)->GetFrameRoot(), GetSkinMeshSlot(kPart)->GetFrameRoot(),
                                  kFollower, kPart), 1);
         FreeSkinMeshSlot(kPart);
       }, "Ribbon"},
      {"both reloaded", [] {
         Load(kLeaderX, kLeader);
         Load(kFollowerX, kFollower);
       }, "DanceBiped_COG"},
  };
  float base = 1;
  for (const auto& c : kChanges) {
    SCOPED_TRACE(c.change);
    c.apply();
    PoseLeader(base += 10);
    const auto expected = ByName();
    CopyInstancePose(kLeader, kFollower);
    EXPECT_TRUE(FollowerMatrix(c.frame) == LeaderMatrix(c.frame));
    for (const auto& [frame, matrix] : expected) EXPECT_TRUE(frame->TransformationMatrix == matrix) << frame->Name;
  }
}
