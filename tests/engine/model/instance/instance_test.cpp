// The instance's own controller: clone, sets on tracks, track descriptions,
// time positions and the mesh lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/limits.h"
#include "engine/model/mesh/clock/time_ctrl.h"
#include "instance_fixture.h"
#include "platform/os/crit_sec.h"

using testinstance::SlotMesh;

namespace {

constexpr int kMeshSlot = 20;

// The mesh is declared before the instance because the instance looks up its mesh slot while it is
// constructed. In the other direction the instance is destroyed first, while its mesh is still
// there.
struct InstanceTest : ::testing::Test {
  SlotMesh mesh{kMeshSlot};
  CSkinMeshInstance instance{kMeshSlot, 3};

  d3dx::AnimationController* C() const { return instance.GetController(); }
  d3dx::TrackDesc Desc(std::uint32_t track) const {
    d3dx::TrackDesc d;
    C()->GetTrackDesc(track, &d);
    return d;
  }
  // Gives null for a track without a set. The returned name belongs to the set, so it is valid
  // only as long as something still holds that set.
  const char* TrackSetName(std::uint32_t track) const {
    d3dx::KeyframedAnimationSet* s = nullptr;
    if (d3dx::Failed(C()->GetTrackAnimationSet(track, &s))) return nullptr;
    const char* name = s->GetName();
    s->Release();  // the controller still holds it
    return name;
  }
  // Reads the frame's local matrix, which the controller writes when it advances. It therefore
  // shows the pose just applied: 1 to 3 under Walk, 5 under Jump.
  float CogY() const { return mesh.Frame("DanceBiped_COG")->TransformationMatrix._42; }
};

}  // namespace

TEST_F(InstanceTest, clones_a_controller_of_its_own_with_room_for_64_sets_and_tracks) {
  ASSERT_NE(C(), nullptr);
  EXPECT_NE(C(), mesh.Mesh()->GetAnimationController());
  // Only a lower bound is checked here, while sets and tracks must be exactly 64.
  EXPECT_GE(C()->GetMaxNumAnimationOutputs(), 512u);
  EXPECT_EQ(C()->GetMaxNumAnimationSets(), 64u);
  EXPECT_EQ(C()->GetMaxNumTracks(), 64u);
  EXPECT_EQ(C()->GetNumAnimationSets(), 2u);
  EXPECT_FALSE(instance.HasPhysics);
  EXPECT_EQ(instance.GetPhysicsJob(), nullptr);
  // The clock reads the clone's global time, absolute.
  ASSERT_NE(instance.GetClock(), nullptr);
  EXPECT_TRUE(instance.GetClock()->IsAbsolute());
  // Advancing the clone must move the instance's clock to 0.5 and leave the mesh's own controller
  // at 0, which shows that the two keep separate time.
  C()->AdvanceTime(0.5, nullptr);
  EXPECT_DOUBLE_EQ(instance.GetClock()->GetTime(), 0.5);
  EXPECT_EQ(mesh.Mesh()->GetAnimationController()->GetTime(), 0.0);
}

TEST_F(InstanceTest, set_animation_set_poses_the_set_at_time_zero_and_refuses_unknown_sets) {
  // Moves the time away from zero first, so that the zeros below prove a reset.
  C()->AdvanceTime(0.7, nullptr);
  EXPECT_EQ(instance.SetAnimationSet(1), 0);
  EXPECT_STREQ(TrackSetName(0), "Jump");
  EXPECT_EQ(C()->GetTime(), 0.0);
  EXPECT_EQ(Desc(0).Position, 0.0);
  EXPECT_TRUE(Desc(0).Enable);
  EXPECT_EQ(CogY(), 5.0f);
  EXPECT_EQ(instance.CurrentSetIndex, 1);

  // Only sets 0 and 1 exist. The refusal returns 1 and must leave both the track and
  // CurrentSetIndex as they were.
  EXPECT_EQ(instance.SetAnimationSet(7), 1);
  EXPECT_STREQ(TrackSetName(0), "Jump");
  EXPECT_EQ(instance.CurrentSetIndex, 1);
}

TEST_F(InstanceTest, change_animation_set_moves_the_current_set_to_track_1_with_its_description) {
  // Speed 2, position 0.25 and weight 0.5 all differ from a fresh track's 1, 0 and 1, so finding
  // them on track 1 shows that the description moved along with the set.
  instance.SetBaseSpeed(2.0);
  instance.SetAnimationSet(0);
  instance.SetTrackTimeNative(0, 0.25);
  instance.SetTrackWeight(0, 0.5);
  EXPECT_TRUE(instance.ChangeAnimationSet(1));
  EXPECT_STREQ(TrackSetName(0), "Jump");
  EXPECT_STREQ(TrackSetName(1), "Walk");
  EXPECT_EQ(Desc(1).Position, 0.25);
  EXPECT_EQ(Desc(1).Weight, 0.5f);
  EXPECT_EQ(Desc(1).Speed, 2.0f);
  EXPECT_TRUE(Desc(1).Enable);
  EXPECT_TRUE(Desc(0).Enable);
  EXPECT_EQ(Desc(0).Position, 0.25);  // not reset
  EXPECT_EQ(instance.CurrentSetIndex, 1);
  EXPECT_FALSE(instance.ChangeAnimationSet(2));

  // Gives the two tracks different weights, 1 and 0.5. After the exchange they must have crossed
  // over together with their sets.
  instance.SetTrackWeight(0, 1.0);
  EXPECT_TRUE(instance.ChangeAnimationFromInside());
  EXPECT_STREQ(TrackSetName(0), "Walk");
  EXPECT_STREQ(TrackSetName(1), "Jump");
  EXPECT_EQ(Desc(0).Weight, 0.5f);
  EXPECT_EQ(Desc(1).Weight, 1.0f);
}

TEST_F(InstanceTest, change_animation_set_before_any_set_was_chosen_leaves_track_1_empty) {
  EXPECT_TRUE(instance.ChangeAnimationSet(1));
  EXPECT_EQ(TrackSetName(1), nullptr);
  EXPECT_STREQ(TrackSetName(0), "Jump");
}

TEST_F(InstanceTest, set_animation_to_track_finds_the_set_by_file_title_or_by_the_track_number) {
  // The folders, with either kind of slash, and the extension are cut off before the name is
  // looked up, which leaves "Walk".
  instance.SetAnimationToTrack(1, "data\\mot\\Walk.anm");
  EXPECT_STREQ(TrackSetName(1), "Walk");
  instance.SetAnimationToTrack(1, "data/mot/abc.anm");  // no set "abc": set 1
  EXPECT_STREQ(TrackSetName(1), "Jump");
  EXPECT_TRUE(Desc(1).Enable);
  instance.SetAnimationToTrack(5, "abc.anm");  // neither name nor index 5: cleared
  EXPECT_EQ(TrackSetName(5), nullptr);
  EXPECT_TRUE(Desc(5).Enable);
  EXPECT_EQ(Desc(5).Position, 0.0);
}

TEST_F(InstanceTest, editor_time_and_track_time_differ_by_the_fixed_factor) {
  instance.SetAnimationSet(0);
  // 10 in editor time is stored as 10 x 0.79166666 = 7.9166666 on the track, and reading it back
  // divides by the same factor. The native setter stores 10 unchanged, so GetTrackTime then gives
  // 10 / 0.79166666 = 12.6316.
  EXPECT_TRUE(instance.SetTrackTime(0, 10));
  EXPECT_NEAR(instance.GetTrackTime(0), 10.0, 1e-9);
  EXPECT_TRUE(instance.SetTrackTimeNative(0, 10));
  EXPECT_NEAR(instance.GetTrackTime(0), 12.6316, 1e-4);
  EXPECT_EQ(instance.GetTrackPosition(0), 10.0);

  // Moves only the track position; the controller's global time stays at 0.
  instance.SetAnimetionOffs(1.0);
  EXPECT_EQ(Desc(0).Position, kEditorToTrackTime);
  EXPECT_EQ(C()->GetTime(), 0.0);
  // Gets to the same position by advancing the controller, so the global time moves too. The track
  // already stood at 0.79166666 and must not end at twice that: the call starts again from zero.
  instance.SetAnimetionOffsByAdvance(1.0);
  EXPECT_DOUBLE_EQ(C()->GetTime(), kEditorToTrackTime);
  EXPECT_DOUBLE_EQ(Desc(0).Position, kEditorToTrackTime);
  // The pose follows at once: COG y 1 + 2 x 0.79166666.
  EXPECT_NEAR(CogY(), 1 + 2 * kEditorToTrackTime, 1e-5);
  // Rewinding also poses the model, so COG is back at its first key, y 1, without a further
  // advance.
  EXPECT_EQ(instance.Rewind(), d3dx::S_OK);
  EXPECT_EQ(Desc(0).Position, 0.0);
  EXPECT_EQ(CogY(), 1.0f);
}

TEST_F(InstanceTest, track_speed_is_the_base_speed_times_the_factor) {
  instance.SetBaseSpeed(2.0);
  // Stores 2 x 1.5 = 3 on the track; GetTrackSpeed divides by the base speed again and returns
  // 1.5.
  EXPECT_TRUE(instance.SetTrackSpeed(0, 1.5));
  EXPECT_EQ(Desc(0).Speed, 3.0f);
  EXPECT_EQ(instance.TrackSpeedFactor, 1.5);
  EXPECT_DOUBLE_EQ(instance.GetTrackSpeed(0), 1.5);
  instance.SetBaseSpeed(4.0);  // tracks already set keep their speed
  EXPECT_EQ(Desc(0).Speed, 3.0f);
  // With a base speed of 0 there is nothing to divide by, so GetTrackSpeed answers 0 although the
  // track still runs at 3.
  instance.SetBaseSpeed(0.0);
  EXPECT_EQ(instance.GetTrackSpeed(0), 0.0);
  EXPECT_EQ(instance.CopyTrackDesc(0, 3), 0);
  EXPECT_EQ(Desc(3).Speed, 3.0f);
}

TEST(InstanceWithoutController, track_operations_report_nothing_done) {
  SlotMesh mesh{kMeshSlot, /*withController=*/false};
  CSkinMeshInstance instance(kMeshSlot, 0);
  EXPECT_EQ(instance.GetController(), nullptr);
  EXPECT_EQ(instance.GetClock(), nullptr);
  // Returns 0 here as well as on success, so a 0 does not prove that a set was put on the track.
  // CopyTrackDesc and SetupAnimetionSets report the missing controller with 1, and Rewind with
  // E_FAIL.
  EXPECT_EQ(instance.SetAnimationSet(0), 0);
  EXPECT_FALSE(instance.ChangeAnimationSet(0));
  EXPECT_FALSE(instance.SetTrackWeight(0, 1));
  EXPECT_FALSE(instance.Play());
  EXPECT_FALSE(instance.IsRunning());
  EXPECT_EQ(instance.CopyTrackDesc(0, 1), 1);
  EXPECT_EQ(instance.Rewind(), d3dx::E_FAIL);
  EXPECT_EQ(instance.GetTrackTime(0), 0.0);
  EXPECT_EQ(instance.GetAnimationSet(0), nullptr);
  EXPECT_EQ(instance.InitController(), nullptr);
  EXPECT_EQ(instance.SetupAnimetionSets(0, nullptr), 1);
}

TEST(InstanceWithoutController, init_controller_sets_up_an_instance_made_before_its_mesh_had_one) {
  SlotMesh mesh{kMeshSlot, /*withController=*/false};
  CSkinMeshInstance instance(kMeshSlot, 0);
  SlotMesh other{kMeshSlot + 1};
  // The instance was built while its mesh had no controller to clone, so it has to catch up
  // through InitController. The mesh keeps a reference of its own, so both meshes can hold the
  // same controller.
  mesh.Mesh()->SetAnimationController(other.Mesh()->GetAnimationController());
  EXPECT_EQ(instance.InitController(), &instance);
  ASSERT_NE(instance.GetController(), nullptr);
  EXPECT_NE(instance.GetClock(), nullptr);
  EXPECT_EQ(instance.InitController(), &instance);  // already has one: unchanged
}

TEST_F(InstanceTest, reset_controller_drops_every_set_and_clones_the_source_again) {
  // Kept only to compare addresses; nothing may be called through it once the instance has
  // replaced its controller.
  d3dx::AnimationController* before = C();
  // A speed other than 1, so that the 1 read after the reset can only come from the new
  // controller.
  instance.SetTrackSpeed(0, 3.0);
  instance.ResetController(6, 6, 0, 0);
  ASSERT_NE(C(), nullptr);
  EXPECT_NE(C(), before);
  // The room for sets becomes the 6 passed in, but the tracks fall from 64 to 2, so higher track
  // numbers are no longer available on this controller.
  EXPECT_EQ(C()->GetMaxNumAnimationSets(), 6u);
  EXPECT_EQ(C()->GetMaxNumTracks(), 2u);  // the source's
  EXPECT_EQ(C()->GetNumAnimationSets(), 2u);  // the source's sets, cloned again
  EXPECT_EQ(Desc(0).Speed, 1.0f);
  // The clock reads the new controller: a clock left on the old one would stand still.
  C()->AdvanceTime(0.25, nullptr);
  EXPECT_DOUBLE_EQ(instance.GetClock()->GetTime(), 0.25);
}

TEST_F(InstanceTest, rebuilt_controller_keeps_the_sets_drives_the_frames_and_carries_the_clock) {
  d3dx::AnimationController* before = C();
  EXPECT_TRUE(instance.RebuildController());
  ASSERT_NE(C(), nullptr);
  EXPECT_NE(C(), before);
  EXPECT_EQ(C()->GetNumAnimationSets(), 2u);
  // The set count alone would not show that the new controller is bound to the frames. COG moving
  // to y 5 does.
  EXPECT_EQ(instance.SetAnimationSet(1), 0);
  EXPECT_EQ(CogY(), 5.0f);
  C()->AdvanceTime(0.5, nullptr);
  EXPECT_DOUBLE_EQ(instance.GetClock()->GetTime(), 0.5);
}

TEST_F(InstanceTest, an_instance_operation_holds_the_mesh_lock_while_another_thread_has_it) {
  std::atomic<bool> held{false}, done{false};
  std::thread other([&] {
    CCritSecLock lock(mesh.Mesh()->GetLock());
    held = true;
    // Gives the main thread time to reach SetAnimationSet. If that call did not wait for the lock,
    // done would very likely be true by the check below, which still runs with the lock held.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load());
  });
  while (!held) std::this_thread::yield();
  // Called only after held is true, so the other thread already owns the lock and this call has to
  // wait until it is released.
  instance.SetAnimationSet(1);
  done = true;
  // The thread uses locals by reference and must have ended before they go; destroying a
  // std::thread that was not joined would end the program.
  other.join();
  EXPECT_STREQ(TrackSetName(0), "Jump");
}
