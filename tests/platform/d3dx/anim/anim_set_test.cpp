#include "platform/d3dx/anim_set.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace d3dx;

namespace {

KeyframedAnimationSet* MakeSet(PlaybackType playback, float lastTick, double ticks = 4800) {
  KeyframedAnimationSet* set = nullptr;
  EXPECT_EQ(CreateKeyframedAnimationSet("walk", ticks, playback, 4, 0, nullptr, &set), S_OK);
  KeyVector3 t[2] = {{0, {0, 0, 0}}, {lastTick, {10, 0, 0}}};
  EXPECT_EQ(set->RegisterAnimationSRTKeys("hip", 0, 0, 2, nullptr, nullptr, t), S_OK);
  return set;
}

}  // namespace

TEST(KeyframedAnimationSet, periodic_position_follows_the_playback_type) {
  struct Case {
    PlaybackType playback;
    double position, expected;
  } cases[] = {
      {PLAYBACK_LOOP, 0.5, 0.5},     {PLAYBACK_LOOP, 2.5, 0.5},   {PLAYBACK_LOOP, 2.0, 0.0},
      {PLAYBACK_LOOP, -0.5, 1.5},    {PLAYBACK_ONCE, 2.5, 2.0},   {PLAYBACK_ONCE, -1.0, 0.0},
      {PLAYBACK_ONCE, 1.25, 1.25},   {PLAYBACK_PINGPONG, 2.5, 1.5}, {PLAYBACK_PINGPONG, 4.5, 0.5},
      {PLAYBACK_PINGPONG, 1.0, 1.0}, {PLAYBACK_PINGPONG, -0.5, 0.5},
  };
  for (const Case& c : cases) {
    KeyframedAnimationSet* set = MakeSet(c.playback, 9600);  // period 2 s
    EXPECT_DOUBLE_EQ(set->GetPeriod(), 2.0);
    EXPECT_NEAR(set->GetPeriodicPosition(c.position), c.expected, 1e-9)
        << "playback " << c.playback << " at " << c.position;
    set->Release();
  }
}

TEST(KeyframedAnimationSet, samples_slerp_rotation_and_linear_translation_between_keys) {
  KeyframedAnimationSet* set = nullptr;
  ASSERT_EQ(CreateKeyframedAnimationSet("s", 4800, PLAYBACK_LOOP, 1, 0, nullptr, &set), S_OK);
  const float h = std::sqrt(0.5f);
  KeyQuaternion r[2] = {{0, {0, 0, 0, 1}}, {4800, {0, h, 0, h}}};  // 0 -> 90 degrees about y
  KeyVector3 t[2] = {{0, {0, 0, 0}}, {4800, {2, 4, 6}}};
  KeyVector3 s[1] = {{0, {2, 2, 2}}};
  ASSERT_EQ(set->RegisterAnimationSRTKeys("bone", 1, 2, 2, s, r, t), S_OK);

  Vector3 scale, trans;
  Quaternion rot;
  ASSERT_EQ(set->GetSRT(0.5, 0, &scale, &rot, &trans), S_OK);
  const float half = 45.0f * kPi / 360.0f;
  EXPECT_NEAR(rot.y, std::sin(half), 1e-5);
  EXPECT_NEAR(rot.w, std::cos(half), 1e-5);
  EXPECT_NEAR(trans.x, 1, 1e-6);
  EXPECT_NEAR(trans.z, 3, 1e-6);
  EXPECT_EQ(scale.x, 2);

  // Outside the key range the end values hold.
  ASSERT_EQ(set->GetSRT(5.0, 0, nullptr, &rot, &trans), S_OK);
  EXPECT_NEAR(rot.y, h, 1e-6);
  EXPECT_EQ(trans.y, 4);
  set->Release();
}

TEST(KeyframedAnimationSet, refuses_bad_indices_and_a_full_set) {
  KeyframedAnimationSet* set = MakeSet(PLAYBACK_ONCE, 100);
  KeyVector3 k;
  EXPECT_EQ(set->GetTranslationKey(0, 2, &k), D3DERR_INVALIDCALL);
  EXPECT_EQ(set->GetTranslationKey(1, 0, &k), D3DERR_INVALIDCALL);
  EXPECT_EQ(set->GetSRT(0, 7, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(set->RegisterAnimationSRTKeys("x", 1, 0, 0, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(set->RegisterAnimationSRTKeys("x", 0, 0, 0, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(set->RegisterAnimationSRTKeys("y", 0, 0, 0, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  std::uint32_t index = 99;
  EXPECT_EQ(set->GetAnimationIndexByName("x", &index), S_OK);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(set->GetAnimationIndexByName("HIP", &index), D3DERR_NOTFOUND);
  set->Release();

  KeyframedAnimationSet* bad = nullptr;
  EXPECT_EQ(CreateKeyframedAnimationSet("b", 0, PLAYBACK_LOOP, 1, 0, nullptr, &bad), D3DERR_INVALIDCALL);
  EXPECT_EQ(CreateKeyframedAnimationSet("b", 30, PlaybackType(3), 1, 0, nullptr, &bad), D3DERR_INVALIDCALL);
  EXPECT_EQ(CreateKeyframedAnimationSet("b", 30, PLAYBACK_LOOP, 1, 0xFFFFFFFFu, nullptr, &bad),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(bad, nullptr);
}

TEST(KeyframedAnimationSet, set_key_keeps_period_in_step_with_key_times) {
  KeyframedAnimationSet* set = MakeSet(PLAYBACK_ONCE, 4800);
  KeyVector3 k{9600, {1, 1, 1}};
  ASSERT_EQ(set->SetTranslationKey(0, 1, &k), S_OK);
  EXPECT_DOUBLE_EQ(set->GetPeriod(), 2.0);
  set->Release();
}
