/*
 * Exercises how a skinned mesh, and an instance of one, build, extend, switch and edit keyframed
 * animation sets, and what the animation controller then does to the frames. TestMesh supplies a
 * mesh whose set "Base" animates two frames; made with false, it has nothing to extend. Extending
 * replaces the controller, so the tests fetch it again through Controller() instead of keeping the
 * old pointer. Sets handed out by the getters carry a reference that the test must release. The
 * callback counter and the physics query are shared by the whole program, so tests reset them
 * around their use.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/model/instance/skin_mesh_instance.h"
#include "engine/model/mesh/anim/dxanm_file.h"
#include "engine/model/mesh/frames/physics_frame_query.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "mesh_fixture.h"
#include "tests/engine/model/instance/instance_fixture.h"

using testanim::TestMesh;

namespace {

// An instance needs its mesh in a mesh slot.
constexpr int kInstanceMeshSlot = 30;

// Global because the callback is a plain function without arguments; a test has to zero it before
// counting.
int g_callbacks = 0;
void CountCallback() { ++g_callbacks; }

// A looping set at 4800 ticks per second with room for one animation, none registered and no
// callback keys. The caller owns the returned reference.
d3dx::KeyframedAnimationSet* EmptySet(const char* name) {
  d3dx::KeyframedAnimationSet* set = nullptr;
  d3dx::CreateKeyframedAnimationSet(name, 4800, d3dx::PLAYBACK_LOOP, 1, 0, nullptr, &set);
  return set;
}

}  // namespace

TEST(MeshAnimationSets, playback_rebuild_keeps_keys_and_end_key_fires_through_the_handler) {
  TestMesh t;
  // Set before the playback change, since the rebuilt set has to carry the end key: one callback
  // key is counted below.
  t.mesh.SetEndCallbackKey(9);
  ASSERT_EQ(t.mesh.SetAnimationPlayback(d3dx::PLAYBACK_LOOP), d3dx::S_OK);
  d3dx::KeyframedAnimationSet* set = t.mesh.GetAnimationSet(0);
  ASSERT_NE(set, nullptr);
  EXPECT_STREQ(set->GetName(), "Base");
  EXPECT_EQ(set->GetNumAnimations(), 2u);
  EXPECT_EQ(set->GetNumCallbackKeys(), 1u);
  EXPECT_EQ(t.mesh.GetNumTranslationKeys(0, 0), 2u);
  set->Release();

  g_callbacks = 0;
  t.mesh.SetCallbackFunction(CountCallback);
  t.mesh.ChangeAnimation(0);
  d3dx::AnimationController* c = t.Controller();
  // 60 steps of 1/30 second make 2 seconds, two passes of the one-second set, and the end key
  // fires once in each. Callbacks are delivered through the handler passed here.
  for (int i = 0; i < 60; ++i) c->AdvanceTime(1.0 / 30, t.mesh.GetCallbackHandler());  // two passes
  EXPECT_EQ(g_callbacks, 2);
  // The rebuilt set still drives the frames.
  EXPECT_NEAR(t.Frame("DanceBiped_COG")->TransformationMatrix._42, 1.0f, 1e-5);
}

TEST(MeshAnimationSets, extend_start_with_more_sets_keeps_keys_and_leading_keys_sort_in) {
  TestMesh t;
  d3dx::AnimationController* before = t.Controller();
  // A speed other than the default 1 shows that track settings are carried over to the new
  // controller.
  before->SetTrackSpeed(0, 0.5f);
  // With no keys to add, the call only makes room: the new controller takes up to 64 sets and the
  // key count stays at 2.
  ASSERT_EQ(t.mesh.ExtendAnimationStart(0, 0, 0, 64), 0);
  d3dx::AnimationController* c = t.Controller();
  EXPECT_NE(c, before);
  EXPECT_EQ(c->GetMaxNumAnimationSets(), 64u);
  d3dx::TrackDesc desc;
  c->GetTrackDesc(0, &desc);
  EXPECT_EQ(desc.Speed, 0.5f);
  EXPECT_EQ(t.mesh.GetNumTranslationKeys(0, 0), 2u);

  ASSERT_EQ(t.mesh.ExtendAnimationStart(2, 2400, 0, 0), 0);
  ASSERT_EQ(t.mesh.GetNumTranslationKeys(0, 0), 4u);
  d3dx::KeyframedAnimationSet* set = t.mesh.GetAnimationSet(0);
  std::vector<float> times;
  for (int k = 0; k < 4; ++k) {
    d3dx::KeyVector3 key;
    set->GetTranslationKey(0, k, &key);
    times.push_back(key.Time);
  }
  // The set already had keys at 0 and 4800. The two added at 2400 must land between them, because
  // keys have to stand in ascending time.
  EXPECT_EQ(times, (std::vector<float>{0, 2400, 2400, 4800}));
  set->Release();

  TestMesh bare(false);
  // The bare mesh reports 1, where success is 0.
  EXPECT_EQ(bare.mesh.ExtendAnimationStart(0, 0, 0, 64), 1);
}

TEST(MeshAnimationSets, key_sorting_orders_by_time) {
  std::vector<d3dx::KeyVector3> keys;
  // The repeated 1.0 covers equal times in a short run.
  for (float t : {5.0f, 1.0f, 4.0f, 1.0f, 3.0f, 9.0f, 0.0f}) keys.push_back({t, {t, 0, 0}});
  // The second argument is the index of the last key, not the count: 6 for these seven keys.
  // Passing the count would sort one element past the end.
  CSkinMesh9::SortVectorKeys(keys.data(), static_cast<int>(keys.size()) - 1);
  for (std::size_t i = 1; i < keys.size(); ++i) EXPECT_LE(keys[i - 1].Time, keys[i].Time);
  // The value has to travel with its time, so the key at time 9 still holds 9.
  EXPECT_EQ(keys.back().Value.x, 9.0f);
  // A long run of equal times sorts without deep recursion.
  std::vector<d3dx::KeyQuaternion> same(200000, d3dx::KeyQuaternion{1, {}});
  // If equal keys all fell on one side of a partition, 200000 of them could nest about as many
  // calls and exhaust the stack.
  CSkinMesh9::SortRotationKeys(same.data(), static_cast<int>(same.size()) - 1);
  EXPECT_EQ(same.front().Time, 1.0f);
}

TEST(MeshAnimationSets, change_animation_set_moves_the_old_set_to_track_1) {
  TestMesh t;
  t.mesh.ExtendAnimationStart(0, 0, 0, 64);  // room for more sets, as the loader gives
  d3dx::KeyframedAnimationSet* other = EmptySet("other");
  t.Controller()->RegisterAnimationSet(other);
  // Two sets are registered, so index 2 is the first one out of range. Both calls refuse it with 0
  // and leave the current index alone.
  EXPECT_EQ(t.mesh.ChangeAnimationSet(2), 0);  // == number of sets
  EXPECT_EQ(t.mesh.ChangeAnimation(2), 0);
  EXPECT_EQ(t.mesh.CurrentMeshSetIndex, 0);
  // A position other than zero, so that a reset during the switch would show.
  t.Controller()->SetTrackPosition(0, 0.25);
  ASSERT_EQ(t.mesh.ChangeAnimationSet(1), 1);
  d3dx::KeyframedAnimationSet *on0 = nullptr, *on1 = nullptr;
  t.Controller()->GetTrackAnimationSet(0, &on0);
  t.Controller()->GetTrackAnimationSet(1, &on1);
  // The new set takes track 0, and "Base", which was there, goes on with track 1 enabled at the
  // same position.
  EXPECT_EQ(on0, other);
  EXPECT_STREQ(on1->GetName(), "Base");
  d3dx::TrackDesc d0, d1;
  t.Controller()->GetTrackDesc(0, &d0);
  t.Controller()->GetTrackDesc(1, &d1);
  EXPECT_EQ(d0.Position, 0.25);  // time not reset
  EXPECT_EQ(d1.Position, 0.25);
  EXPECT_TRUE(d0.Enable && d1.Enable);
  EXPECT_EQ(t.mesh.CurrentMeshSetIndex, 1);
  on0->Release();
  on1->Release();
  // This is the reference from creating the set; the two releases above return those taken by
  // GetTrackAnimationSet.
  other->Release();
}

TEST(MeshAnimationSets, bone_pose_returns_the_conjugate_and_key_records_keep_times) {
  TestMesh t;
  d3dx::Vector3 s, tr;
  d3dx::Quaternion q;
  ASSERT_EQ(t.mesh.GetBonePose(0, 0, 1.0, &s, &q, &tr), d3dx::S_OK);
  // The set's key holds x = 0.6 and w = 0.8. The conjugate negates x, y and z and keeps w, which
  // gives -0.6 and 0.8.
  EXPECT_FLOAT_EQ(q.x, -0.6f);
  EXPECT_FLOAT_EQ(q.w, 0.8f);
  // Negating zero may give -0, which still compares equal to 0.
  EXPECT_EQ(q.y, 0.0f);
  EXPECT_LT(t.mesh.GetBonePose(0, 9, 1.0, &s, &q, &tr), 0);
  // The result is 0, the same as success, so a caller has to check the set index before it relies
  // on the three outputs.
  EXPECT_EQ(t.mesh.GetBonePose(5, 0, 1.0, &s, &q, &tr), 0);  // no such set: nothing done

  KeyRecord r;
  // Spine has one key of each kind; COG has no scale key, so its record fails.
  EXPECT_LT(t.mesh.GetKeyRecord(0, 0, 0, &r), 0);
  ASSERT_EQ(t.mesh.GetKeyRecord(0, 1, 0, &r), d3dx::S_OK);
  EXPECT_EQ(r.translation[1], 0.5f);
  EXPECT_EQ(r.rotation[3], 1.0f);
  // Starting from the record just read keeps the parts that are not changed here.
  KeyRecord changed = r;
  changed.translation[1] = 3.0f;
  changed.scale[0] = 2.0f;
  ASSERT_EQ(t.mesh.SetKeyRecord(0, 1, 0, &changed), d3dx::S_OK);
  KeyRecord back;
  t.mesh.GetKeyRecord(0, 1, 0, &back);
  EXPECT_EQ(back.translation[1], 3.0f);
  EXPECT_EQ(back.scale[0], 2.0f);
  d3dx::KeyframedAnimationSet* set = t.mesh.GetAnimationSet(0);
  d3dx::KeyVector3 key;
  set->GetTranslationKey(1, 0, &key);
  // The write replaces the values and leaves the key at its old time; this reads the set directly
  // instead of going through the record.
  EXPECT_EQ(key.Time, 0.0f);
  set->Release();

  // The set lasts one second, so 2.25 wraps twice and leaves 0.25. An unknown set gives 0.
  EXPECT_DOUBLE_EQ(t.mesh.GetAnimationLocalTime(0, 2.25), 0.25);
  EXPECT_EQ(t.mesh.GetAnimationLocalTime(3, 2.25), 0.0);
  EXPECT_EQ(t.mesh.GetNumAnimations(0), 2u);
  EXPECT_EQ(t.mesh.GetNumRotationKeys(0, 0), 2u);
}

TEST(MeshAnimationSets, physics_driven_frames_get_no_output) {
  // The set animates the centre of gravity and the spine; when the start is
  // extended the new controller drives both, but not a spine that the bone
  // physics drives in this mesh's slot.
  for (const int physicsSlot : {-1, 7, 8}) {
    TestMesh t;
    // The query is a plain function pointer, so the lambda cannot capture. A static local can be
    // read without a capture and is set anew in each round.
    static int s_slot;
    s_slot = physicsSlot;
    SetPhysicsFrameQuery([](const char* name, int slot) { return slot == s_slot && std::string(name) == "Spine"; });
    t.mesh.ExtendAnimationStart(2, 0, 8, 2);
    // The query is global; left in place, it would also withhold the spine in later tests.
    SetPhysicsFrameQuery(nullptr);
    // Slot -1 matches nothing and 8 is another mesh's slot, so both outputs stay. With 7, this
    // mesh's slot, the spine drops out and one remains.
    EXPECT_EQ(t.Controller()->GetNumAnimationOutputs(), physicsSlot == 7 ? 1u : 2u) << physicsSlot;
  }
}

TEST(MeshAnimationSets, registering_a_sets_outputs_on_another_controller_leaves_out_physics_driven_frames) {
  TestMesh t;
  d3dx::AnimationController* fresh = nullptr;
  // Room for 8 outputs, 8 sets and 2 tracks, and for no events.
  d3dx::CreateAnimationController(8, 8, 2, 0, &fresh);
  d3dx::KeyframedAnimationSet* set = t.mesh.GetAnimationSet(0);
  // A null set is refused before anything is registered.
  EXPECT_EQ(t.mesh.RegisterAnimationOutputs(fresh, nullptr, t.mesh.GetFrameRoot()), d3dx::D3DERR_INVALIDCALL);
  SetPhysicsFrameQuery([](const char* name, int) { return std::string(name) == "Spine"; });
  t.mesh.RegisterAnimationOutputs(fresh, set, t.mesh.GetFrameRoot());
  SetPhysicsFrameQuery(nullptr);
  // The set animates two frames; without the spine, the centre of gravity is left.
  EXPECT_EQ(fresh->GetNumAnimationOutputs(), 1u);
  set->Release();
  fresh->Release();
}

TEST(MeshAnimationSets, set_from_key_arrays_registers_outputs_and_plays_once) {
  TestMesh t;
  // Times are in ticks: at 4800 per second the move from z = 0 to z = 9 takes one second.
  const d3dx::KeyVector3 moves[2] = {{0, {0, 0, 0}}, {4800, {0, 0, 9}}};
  AnimationKeyArrays arrays[1];
  arrays[0].frameName = "Hand";
  arrays[0].numTranslationKeys = 2;
  arrays[0].translationKeys = moves;
  d3dx::KeyframedAnimationSet* set = t.mesh.CreateSetFromKeyArrays("made", 4800, 1, 5, arrays);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetPlaybackType(), d3dx::PLAYBACK_ONCE);
  EXPECT_EQ(set->GetNumCallbackKeys(), 0u);  // the mesh has no end key set
  t.Controller()->RegisterAnimationSet(set);
  t.Controller()->SetTrackAnimationSet(0, set);
  t.Controller()->SetTrackEnable(0, true);
  // Far past the one-second end. A set that plays once holds its last key, hence z = 9; a looping
  // one would have wrapped round.
  t.Controller()->SetTrackPosition(0, 5.0);
  // Advancing by 0 writes the pose for the position just set without moving time on.
  t.Controller()->AdvanceTime(0, nullptr);
  EXPECT_EQ(t.Frame("Hand")->TransformationMatrix._43, 9.0f);
  set->Release();
}

TEST(MeshAnimationSets, setup_sets_registers_the_given_sets_and_puts_the_first_on_track_0) {
  // The instance finds its mesh by slot number, so the mesh has to be in a slot before the
  // instance is made.
  testinstance::SlotMesh t{kInstanceMeshSlot};
  d3dx::KeyframedAnimationSet* a = EmptySet("A");
  d3dx::KeyframedAnimationSet* b = EmptySet("B");
  CSkinMeshInstance instance(kInstanceMeshSlot, 0);

  // The gap in the middle must not end the loop or take an index: b becomes set 1, not set 2.
  d3dx::KeyframedAnimationSet* given[3] = {a, nullptr, b};
  EXPECT_EQ(instance.SetupAnimetionSets(3, given), d3dx::S_OK);
  d3dx::AnimationController* c = instance.GetController();
  ASSERT_EQ(c->GetNumAnimationSets(), 2u);
  d3dx::KeyframedAnimationSet* got = nullptr;
  c->GetAnimationSet(1, &got);
  EXPECT_EQ(got, b);
  got->Release();
  c->GetTrackAnimationSet(0, &got);
  EXPECT_EQ(got, a);
  got->Release();

  EXPECT_EQ(instance.UnregisterTrackAnimationSet(5), 0);  // no set there
  EXPECT_EQ(c->GetNumAnimationSets(), 2u);
  // Track 0 held a, so b is the set that remains.
  EXPECT_EQ(instance.UnregisterTrackAnimationSet(0), d3dx::S_OK);
  EXPECT_EQ(c->GetNumAnimationSets(), 1u);
  // An unknown name gives the same 0 as a successful removal, so the count after it is what tells
  // them apart.
  EXPECT_EQ(instance.UnregisterAnimationSetByName("nothing"), 0);
  EXPECT_EQ(c->GetNumAnimationSets(), 1u);
  EXPECT_EQ(instance.UnregisterAnimationSetByName("B"), 0);
  EXPECT_EQ(c->GetNumAnimationSets(), 0u);

  // The mesh's own version registers null entries too (and they fail).
  t.Mesh()->ExtendAnimationStart(0, 0, 0, 64);
  // The null entry's failure does not reach the result: the call still reports success and both
  // real sets are registered.
  EXPECT_EQ(t.Mesh()->SetupAnimationSets(3, given), d3dx::S_OK);
  EXPECT_EQ(t.Mesh()->GetAnimationController()->GetNumAnimationSets(), 2u);

  // There is no mesh in this slot, so the instance has nothing to register on and answers 1.
  CSkinMeshInstance empty(kInstanceMeshSlot + 1, 0);
  EXPECT_EQ(empty.SetupAnimetionSets(3, given), 1);
  EXPECT_EQ(empty.UnregisterAnimationSets(), 1);
  a->Release();
  b->Release();
}

TEST(MeshAnimationSets, instance_registers_sets_named_after_the_path) {
  testinstance::SlotMesh t{kInstanceMeshSlot};
  CSkinMeshInstance instance(kInstanceMeshSlot, 0);
  DxanmMotion m;
  m.bones = {DxanmBone{"Hand", {}, {}, {{0, {1, 2, 3}}}}};
  const std::vector<std::uint8_t> image = WriteDxanmImage(m);
  // The set's name is the path without folder and extension: data\mot\Dance01.anm becomes Dance01.
  // Backslashes count as separators.
  EXPECT_EQ(instance.RegisterAnimationSetByNameInMemory("data\\mot\\Dance01.anm", image.data(),
                                                        image.size(), nullptr, nullptr, nullptr, 1),
            d3dx::S_OK);
  d3dx::KeyframedAnimationSet* got = nullptr;
  ASSERT_EQ(instance.GetController()->GetAnimationSetByName("Dance01", &got), d3dx::S_OK);
  EXPECT_EQ(got->AddRef(), 3u);  // the controller's, this lookup's and this AddRef
  got->Release();
  got->Release();
  // A null image is reported as 1 and registers nothing.
  EXPECT_EQ(instance.RegisterAnimationSetByNameInMemory("x/y.anm", nullptr, 0, nullptr, nullptr,
                                                        nullptr, 1),
            1);
  // One missing byte at the end is enough to make the image invalid, which comes back as a d3dx
  // error.
  std::vector<std::uint8_t> cut(image.begin(), image.end() - 1);
  EXPECT_EQ(instance.RegisterVariationAnimationSet(cut.data(), cut.size(), nullptr, 0, nullptr, 0,
                                                   "v.anm", nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, -1, 0, 0),
            d3dx::D3DERR_INVALIDCALL);
}

TEST(MeshAnimationSets, added_frames_join_the_tree_and_an_animated_one_gets_a_rest_animation) {
  TestMesh t;
  EXPECT_EQ(t.mesh.AddFrame("Prop", "DanceBiped_COG", 1), 0);
  SkinFrame* prop = t.Frame("Prop");
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(t.Frame("Hand")->pFrameSibling, prop);  // last child
  EXPECT_EQ(prop->TransformationMatrix._11, 1.0f);
  EXPECT_EQ(t.Frame("Hand")->TransformationMatrix._41, 1.0f);  // the neighbour keeps its pose

  // From DanceBiped_COG the search goes down through first children and reaches Spine, so Tip
  // hangs below Spine although the call gives DanceBiped_COG.
  ASSERT_EQ(t.mesh.AddAnimatedFrame("Tip", "DanceBiped_COG", 1), d3dx::S_OK);
  SkinFrame* tip = t.Frame("Tip");
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(t.Frame("Spine")->pFrameFirstChild, tip);  // below the deepest first child
  // "Base" had two animations; the rest animation for Tip is the third. The plain AddFrame above
  // adds none.
  ASSERT_EQ(t.mesh.GetNumAnimations(0), 3u);
  // Moves the frame away from its rest pose, so the zero below can come only from the rest key
  // being played.
  tip->TransformationMatrix._41 = 5;
  t.mesh.ChangeAnimation(0);
  EXPECT_EQ(tip->TransformationMatrix._41, 0.0f);  // driven by its rest key
  EXPECT_EQ(t.mesh.AddAnimatedFrame("X", "Nowhere", 1), d3dx::D3DERR_NOTFOUND);
}
