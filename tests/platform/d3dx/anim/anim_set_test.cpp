/*
 * Exercises keyframed animation sets directly, with no file loading: key registration and lookup,
 * time mapping, sampling, and the period that follows from the key times. A set is made with a
 * fixed capacity, filled with animations, then queried by animation index, and each test releases
 * the set it made. Sampling is reached in two ways, GetSRT with seconds and SampleSRT with ticks
 * plus a caller-held cursor. The last two tests require both to give identical bits, since the
 * cursor may only speed up the search and not change its result.
 */
#include "platform/d3dx/anim_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

using namespace d3dx;

namespace {

// Returns a set with room for four animations, of which "hip" takes index 0. Its last key sets the
// period, so lastTick 9600 at 4800 ticks a second gives 2 s. The caller owns the returned
// reference and must release it. The checks use EXPECT because gtest's ASSERT macros can't be used
// in a function that returns a value.
KeyframedAnimationSet* MakeSet(PlaybackType playback, float lastTick, double ticks = 4800) {
  KeyframedAnimationSet* set = nullptr;
  EXPECT_EQ(CreateKeyframedAnimationSet("walk", ticks, playback, 4, 0, nullptr, &set), S_OK);
  KeyVector3 t[2] = {{0, {0, 0, 0}}, {lastTick, {10, 0, 0}}};
  EXPECT_EQ(set->RegisterAnimationSRTKeys("hip", 0, 0, 2, nullptr, nullptr, t), S_OK);
  return set;
}

}  // namespace

TEST(KeyframedAnimationSet, periodic_position_follows_the_playback_type) {
  // Expected values for a period of 2 s. Looping wraps in both directions, so -0.5 becomes 1.5,
  // and exactly 2.0 is already 0. Playing once clamps to the range 0 to 2. Ping-pong repeats after
  // 4 s and runs backwards in the second half, so 2.5 gives 4 - 2.5 = 1.5 and 4.5 gives 0.5.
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
  // A unit quaternion holds the sine and cosine of half the angle, so 90 degrees about y is sin 45
  // and cos 45, both the square root of 0.5.
  KeyQuaternion r[2] = {{0, {0, 0, 0, 1}}, {4800, {0, h, 0, h}}};  // 0 -> 90 degrees about y
  KeyVector3 t[2] = {{0, {0, 0, 0}}, {4800, {2, 4, 6}}};
  KeyVector3 s[1] = {{0, {2, 2, 2}}};
  ASSERT_EQ(set->RegisterAnimationSRTKeys("bone", 1, 2, 2, s, r, t), S_OK);

  Vector3 scale, trans;
  Quaternion rot;
  // 0.5 s is tick 2400, midway between the keys at 0 and 4800.
  ASSERT_EQ(set->GetSRT(0.5, 0, &scale, &rot, &trans), S_OK);
  // Slerp gives 45 degrees at the midpoint, and the quaternion needs half of that in radians: 45 *
  // pi / 360 is pi / 8.
  const float half = 45.0f * kPi / 360.0f;
  EXPECT_NEAR(rot.y, std::sin(half), 1e-5);
  EXPECT_NEAR(rot.w, std::cos(half), 1e-5);
  EXPECT_NEAR(trans.x, 1, 1e-6);
  EXPECT_NEAR(trans.z, 3, 1e-6);
  // A single key has no partner to blend with, so its value holds at any time.
  EXPECT_EQ(scale.x, 2);

  // Outside the key range the end values hold.
  ASSERT_EQ(set->GetSRT(5.0, 0, nullptr, &rot, &trans), S_OK);
  // GetSRT does not wrap the time itself, even for a looping set. Wrapping 5.0 s by the 1 s period
  // would land on the first key, where rot.y is 0, but the last key's value is expected. The null
  // scale pointer shows that an output may be left out.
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
  // A key count of 1 with a null key array is refused, while a count of 0 with null arrays is
  // accepted in the loop below.
  EXPECT_EQ(set->RegisterAnimationSRTKeys("x", 1, 0, 0, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  // "hip" already holds one of the four places, so three more fill the set and the next
  // registration must fail. The shared name shows that duplicates are allowed.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(set->RegisterAnimationSRTKeys("x", 0, 0, 0, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(set->RegisterAnimationSRTKeys("y", 0, 0, 0, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  std::uint32_t index = 99;
  EXPECT_EQ(set->GetAnimationIndexByName("x", &index), S_OK);
  // Of the three animations named "x" at indices 1 to 3, the lookup returns the first. The next
  // lookup shows that names are compared with case.
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(set->GetAnimationIndexByName("HIP", &index), D3DERR_NOTFOUND);
  set->Release();

  KeyframedAnimationSet* bad = nullptr;
  EXPECT_EQ(CreateKeyframedAnimationSet("b", 0, PLAYBACK_LOOP, 1, 0, nullptr, &bad), D3DERR_INVALIDCALL);
  EXPECT_EQ(CreateKeyframedAnimationSet("b", 30, PlaybackType(3), 1, 0, nullptr, &bad), D3DERR_INVALIDCALL);
  EXPECT_EQ(CreateKeyframedAnimationSet("b", 30, PLAYBACK_LOOP, 1, 0xFFFFFFFFu, nullptr, &bad),
            D3DERR_INVALIDCALL);
  // None of the refused calls may write to the output pointer.
  EXPECT_EQ(bad, nullptr);
}

TEST(KeyframedAnimationSet, set_key_keeps_period_in_step_with_key_times) {
  KeyframedAnimationSet* set = MakeSet(PLAYBACK_ONCE, 4800);
  // Moving the last key from tick 4800 to 9600 must double the period from 1 s to 2 s, so the
  // period can't be a value fixed at registration.
  KeyVector3 k{9600, {1, 1, 1}};
  ASSERT_EQ(set->SetTranslationKey(0, 1, &k), S_OK);
  EXPECT_DOUBLE_EQ(set->GetPeriod(), 2.0);
  set->Release();
}

namespace {

// Rotation keys of a swing about x at the given tick times.
std::vector<KeyQuaternion> Swing(std::initializer_list<float> times) {
  std::vector<KeyQuaternion> keys;
  float angle = 0;
  for (float t : times) {
    // The angle here is the quaternion's half angle, so a step of 0.4 turns the bone by 0.8
    // radians. Keys that share a time still differ in value, which makes picking the wrong one
    // visible.
    keys.push_back({t, {std::sin(angle), 0, 0, std::cos(angle)}});
    angle += 0.4f;
  }
  return keys;
}

std::vector<KeyVector3> Path(std::initializer_list<float> times) {
  std::vector<KeyVector3> keys;
  float x = 0;
  // Braced initialisers are evaluated left to right, so x is raised before the other two
  // components read it. The first key is (1.5, -1.5, 3).
  for (float t : times) keys.push_back({t, {x += 1.5f, -x, 2 * x}});
  return keys;
}

}  // namespace

// Sampling from a cursor must find the same keys as a fresh search, whatever
// the cursor was left at: moving on, landing on a key, seeking back, wrapping,
// leaving the key range, and cursors left by a longer animation.
TEST(KeyframedAnimationSet, sampling_from_a_cursor_matches_a_fresh_search_in_any_order) {
  struct Lists {
    const char* what;
    std::vector<KeyVector3> scale;
    std::vector<KeyQuaternion> rotation;
    std::vector<KeyVector3> translation;
  } lists[] = {
      {"keys in order", Path({0, 100, 250, 400, 800, 1200, 1600, 2000, 2400, 4800}),
       Swing({0, 160, 320, 480, 640, 800, 960, 1120, 1280, 1440, 1600, 3200, 4800}),
       Path({0, 480, 960, 1440, 1920, 2400, 2880, 3360, 3840, 4320, 4800})},
      {"one key each", Path({300}), Swing({1200}), Path({4800})},
      {"keys sharing a time", Path({0, 800, 800, 800, 1600, 4800}),
       Swing({0, 0, 960, 960, 2000, 4800, 4800}), Path({0, 4800, 4800})},
      {"keys out of order", Path({0, 2400, 800, 4800, 1600}), Swing({4800, 0, 960, 320}),
       Path({1000, 0, 4800})},
      {"one value repeated", std::vector<KeyVector3>(6, KeyVector3{0, {2, 2, 2}}),
       std::vector<KeyQuaternion>(5, KeyQuaternion{0, {0, 0.6f, 0, 0.8f}}),
       {{0, {1, 0, 0}}, {2400, {1, 0, 0}}, {4800, {1, 0, 0}}}},
      {"no keys", {}, {}, {}},
  };
  // Ticks: small steps forward, exactly on keys, a seek back, a jump forward
  // past many keys, the loop's wrap to 0, before the first key and past the last.
  const float ticks[] = {0,    80,   160,  161,  240,  320,  800,  800,  801,  960,  950,  100,
                         120,  3000, 3100, 4000, 4799, 4800, 0,    10,   1600, 1599, 2399, 2400,
                         2401, 4900, -50,  1440, 1441, 1120, 9999, 4320, 4321, 0.5f, 4799.5f};
  for (Lists& l : lists) {
    // The fill constructor gave every scale and rotation key time 0. Spread them here so that both
    // lists end at tick 4800: six scale keys 960 apart and five rotation keys 1200 apart.
    if (std::string_view(l.what) == "one value repeated") {
      for (std::size_t k = 0; k < l.scale.size(); ++k) l.scale[k].Time = 960.0f * k;
      for (std::size_t k = 0; k < l.rotation.size(); ++k) l.rotation[k].Time = 1200.0f * k;
    }
    KeyframedAnimationSet* set = nullptr;
    ASSERT_EQ(CreateKeyframedAnimationSet("s", 4800, PLAYBACK_LOOP, 2, 0, nullptr, &set), S_OK);
    // A longer animation first, whose cursor is then handed to the shorter one.
    const std::vector<KeyVector3> many = Path({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 4800});
    ASSERT_EQ(set->RegisterAnimationSRTKeys("long", 15, 0, 15, many.data(), nullptr, many.data()), S_OK);
    ASSERT_EQ(set->RegisterAnimationSRTKeys(
                  "bone", static_cast<std::uint32_t>(l.scale.size()),
                  static_cast<std::uint32_t>(l.rotation.size()),
                  static_cast<std::uint32_t>(l.translation.size()), l.scale.data(),
                  l.rotation.data(), l.translation.data()),
              S_OK);
    KeyCursor cursor;
    Vector3 s, t;
    Quaternion q;
    // Sampling near the end of the 15-key lists leaves the cursor far along. The next animation
    // has at most 11 scale or translation keys, so a cursor trusted without a check would point
    // past them.
    ASSERT_EQ(set->SampleSRT(4799, 0, &cursor, &s, &q, &t), S_OK);
    for (float tick : ticks) {
      Vector3 fs, ft, cs, ct;
      Quaternion fq, cq;
      // GetSRT takes seconds and SampleSRT takes ticks, hence the division. The same cursor goes
      // through all the ticks without a reset, so each sample starts from where the one before
      // left it.
      ASSERT_EQ(set->GetSRT(tick / 4800.0, 1, &fs, &fq, &ft), S_OK);
      ASSERT_EQ(set->SampleSRT(tick, 1, &cursor, &cs, &cq, &ct), S_OK);
      // Comparing bytes rather than values with a tolerance also catches a neighbouring key pair
      // that gives nearly the same result.
      const auto same = [](const auto& a, const auto& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
      };
      EXPECT_TRUE(same(fs, cs)) << l.what << " scale at " << tick;
      EXPECT_TRUE(same(fq, cq)) << l.what << " rotation at " << tick;
      EXPECT_TRUE(same(ft, ct)) << l.what << " translation at " << tick;
    }
    EXPECT_EQ(set->SampleSRT(0, 2, &cursor, &s, &q, &t), D3DERR_INVALIDCALL);
    EXPECT_EQ(set->SampleSRT(0, 1, nullptr, &s, &q, &t), D3DERR_INVALIDCALL);
    set->Release();
  }
}

// A key moved by SetKey can put a list out of order (or back in order); the
// cursor search must follow.
TEST(KeyframedAnimationSet, sampling_from_a_cursor_follows_keys_moved_out_of_order) {
  KeyframedAnimationSet* set = nullptr;
  ASSERT_EQ(CreateKeyframedAnimationSet("s", 4800, PLAYBACK_LOOP, 1, 0, nullptr, &set), S_OK);
  const std::vector<KeyVector3> path = Path({0, 1000, 2000, 3000, 4000});
  ASSERT_EQ(set->RegisterAnimationSRTKeys("bone", 0, 0, 5, nullptr, nullptr, path.data()), S_OK);
  KeyCursor cursor;
  // Key 2 starts between keys at 1000 and 3000. Time 500 puts it before key 1, 3500 puts it after
  // key 3, and 2000 restores the order. The cursor is kept across all three moves, so it can't
  // rely on an order seen earlier.
  for (float moved : {500.0f, 3500.0f, 2000.0f}) {
    KeyVector3 key{moved, {9, 9, 9}};
    ASSERT_EQ(set->SetTranslationKey(0, 2, &key), S_OK);
    for (float tick : {100.0f, 1200.0f, 2500.0f, 3200.0f, 700.0f, 3900.0f}) {
      Vector3 fresh, fromCursor, s;
      Quaternion q;
      set->GetSRT(tick / 4800.0, 0, nullptr, nullptr, &fresh);
      set->SampleSRT(tick, 0, &cursor, &s, &q, &fromCursor);
      EXPECT_EQ(std::memcmp(&fresh, &fromCursor, sizeof fresh), 0) << moved << " at " << tick;
    }
  }
  set->Release();
}
