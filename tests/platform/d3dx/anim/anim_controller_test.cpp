#include "platform/d3dx/anim_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3dx/anim_interpolate.h"

using namespace d3dx;

namespace {

// A set moving "hip" along x from 0 to `x` over one second (4800 ticks).
KeyframedAnimationSet* Slide(const char* name, float x, PlaybackType playback = PLAYBACK_LOOP,
                             std::uint32_t callbacks = 0, const KeyCallback* keys = nullptr) {
  KeyframedAnimationSet* set = nullptr;
  EXPECT_EQ(CreateKeyframedAnimationSet(name, 4800, playback, 2, callbacks, keys, &set), S_OK);
  KeyVector3 t[2] = {{0, {0, 0, 0}}, {4800, {x, 0, 0}}};
  EXPECT_EQ(set->RegisterAnimationSRTKeys("hip", 0, 0, 2, nullptr, nullptr, t), S_OK);
  return set;
}

AnimationController* Controller(std::uint32_t tracks = 2) {
  AnimationController* c = nullptr;
  EXPECT_EQ(CreateAnimationController(8, 8, tracks, 0, &c), S_OK);
  return c;
}

void Play(AnimationController* c, std::uint32_t track, KeyframedAnimationSet* set, float weight = 1) {
  ASSERT_EQ(c->SetTrackAnimationSet(track, set), S_OK);
  c->SetTrackEnable(track, true);
  c->SetTrackWeight(track, weight);
}

struct Recorder : AnimationCallbackHandler {
  std::vector<std::pair<std::uint32_t, void*>> calls;
  HRESULT HandleCallback(std::uint32_t track, void* data) override {
    calls.emplace_back(track, data);
    return S_OK;
  }
};

}  // namespace

TEST(AnimationController, weighted_tracks_blend_translation_and_rotation) {
  AnimationController* c = Controller();
  KeyframedAnimationSet* a = Slide("a", 0);
  KeyframedAnimationSet* b = nullptr;
  ASSERT_EQ(CreateKeyframedAnimationSet("b", 4800, PLAYBACK_LOOP, 1, 0, nullptr, &b), S_OK);
  const float h = std::sqrt(0.5f);
  KeyQuaternion r[1] = {{0, {0, h, 0, h}}};
  KeyVector3 t[1] = {{0, {8, 0, 0}}};
  ASSERT_EQ(b->RegisterAnimationSRTKeys("hip", 0, 1, 1, nullptr, r, t), S_OK);
  Matrix hip, untouched;
  untouched._11 = 7;
  ASSERT_EQ(c->RegisterAnimationOutput("hip", &hip), S_OK);
  ASSERT_EQ(c->RegisterAnimationOutput("head", &untouched), S_OK);
  Play(c, 0, a, 0.25f);
  Play(c, 1, b, 0.75f);
  ASSERT_EQ(c->AdvanceTime(0, nullptr), S_OK);

  EXPECT_NEAR(hip._41, 6.0f, 1e-5);  // 0 x .25 + 8 x .75
  // 75 % of a 90-degree turn about y.
  const float angle = 0.75f * kPi / 2;
  EXPECT_NEAR(hip._11, std::cos(angle), 1e-5);
  EXPECT_NEAR(hip._13, -std::sin(angle), 1e-5);
  EXPECT_EQ(untouched._11, 7);  // no track animates it: left as it was

  a->Release();
  b->Release();
  c->Release();
}

TEST(AnimationController, advance_moves_enabled_tracks_by_their_speed_and_reset_keeps_positions) {
  AnimationController* c = Controller();
  KeyframedAnimationSet* a = Slide("a", 10, PLAYBACK_ONCE);
  Matrix hip;
  c->RegisterAnimationOutput("hip", &hip);
  Play(c, 0, a);
  c->SetTrackSpeed(0, 0.5f);
  c->SetTrackPosition(1, 3.0);  // disabled track: stays
  ASSERT_EQ(c->AdvanceTime(1.0, nullptr), S_OK);
  TrackDesc d0, d1;
  c->GetTrackDesc(0, &d0);
  c->GetTrackDesc(1, &d1);
  EXPECT_DOUBLE_EQ(d0.Position, 0.5);
  EXPECT_DOUBLE_EQ(d1.Position, 3.0);
  EXPECT_NEAR(hip._41, 5.0f, 1e-5);
  EXPECT_DOUBLE_EQ(c->GetTime(), 1.0);
  c->ResetTime();
  c->GetTrackDesc(0, &d0);
  EXPECT_DOUBLE_EQ(c->GetTime(), 0.0);
  EXPECT_DOUBLE_EQ(d0.Position, 0.5);
  a->Release();
  c->Release();
}

TEST(AnimationController, end_callback_key_fires_once_per_pass_and_only_with_a_handler) {
  int value = 42;
  KeyCallback end{4799, &value};  // one tick before the end
  for (PlaybackType playback : {PLAYBACK_LOOP, PLAYBACK_ONCE}) {
    AnimationController* c = Controller();
    KeyframedAnimationSet* a = Slide("a", 1, playback, 1, &end);
    Play(c, 0, a);
    Recorder r;
    for (int frame = 0; frame < 90; ++frame) c->AdvanceTime(1.0 / 30, &r);  // three seconds
    const std::size_t expected = playback == PLAYBACK_LOOP ? 3 : 1;
    ASSERT_EQ(r.calls.size(), expected) << "playback " << playback;
    EXPECT_EQ(r.calls[0].first, 0u);
    EXPECT_EQ(r.calls[0].second, &value);

    c->SetTrackPosition(0, 0);
    for (int frame = 0; frame < 90; ++frame) c->AdvanceTime(1.0 / 30, nullptr);
    EXPECT_EQ(r.calls.size(), expected);
    a->Release();
    c->Release();
  }
}

TEST(AnimationController, clones_share_outputs_and_pose_them_from_their_own_tracks) {
  AnimationController* source = Controller();
  KeyframedAnimationSet* a = Slide("a", 10, PLAYBACK_ONCE);
  Matrix hip;
  source->RegisterAnimationOutput("hip", &hip);
  source->RegisterAnimationSet(a);
  Play(source, 0, a);

  AnimationController *one = nullptr, *two = nullptr;
  ASSERT_EQ(source->CloneAnimationController(16, 64, 64, 0, &one), S_OK);
  ASSERT_EQ(source->CloneAnimationController(16, 64, 64, 0, &two), S_OK);
  EXPECT_EQ(one->GetNumAnimationSets(), 1u);
  EXPECT_EQ(one->GetMaxNumTracks(), 64u);
  one->SetTrackPosition(0, 0.2);
  two->SetTrackPosition(0, 0.7);

  one->AdvanceTime(0, nullptr);
  EXPECT_NEAR(hip._41, 2.0f, 1e-5);
  two->AdvanceTime(0, nullptr);
  EXPECT_NEAR(hip._41, 7.0f, 1e-5);

  AnimationController* tooSmall = nullptr;
  EXPECT_EQ(source->CloneAnimationController(0, 64, 2, 0, &tooSmall), D3DERR_INVALIDCALL);
  EXPECT_EQ(tooSmall, nullptr);

  // The set lives on while any controller holds it.
  source->Release();
  one->Release();
  EXPECT_STREQ(a->GetName(), "a");
  a->Release();
  two->Release();
}

TEST(AnimationController, set_registration_counts_references_and_clears_tracks_on_unregister) {
  AnimationController* c = Controller();
  KeyframedAnimationSet* a = Slide("a", 1);
  EXPECT_EQ(c->RegisterAnimationSet(nullptr), D3DERR_INVALIDCALL);
  ASSERT_EQ(c->RegisterAnimationSet(a), S_OK);
  EXPECT_EQ(c->RegisterAnimationSet(a), D3DERR_INVALIDCALL);
  ASSERT_EQ(c->SetTrackAnimationSet(0, a), S_OK);
  EXPECT_EQ(a->AddRef(), 4u);  // caller, controller, track, this call
  a->Release();

  KeyframedAnimationSet* got = nullptr;
  ASSERT_EQ(c->GetAnimationSetByName("a", &got), S_OK);
  EXPECT_EQ(got, a);
  got->Release();
  EXPECT_EQ(c->GetAnimationSetByName("A", &got), D3DERR_NOTFOUND);
  EXPECT_EQ(c->GetAnimationSet(1, &got), D3DERR_INVALIDCALL);

  ASSERT_EQ(c->UnregisterAnimationSet(a), S_OK);
  EXPECT_EQ(c->GetTrackAnimationSet(0, &got), D3DERR_NOTFOUND);
  EXPECT_EQ(c->GetNumAnimationSets(), 0u);
  EXPECT_EQ(c->SetTrackEnable(2, true), D3DERR_INVALIDCALL);
  EXPECT_EQ(a->AddRef(), 2u);
  a->Release();
  a->Release();
  c->Release();
}

namespace {

// A looping one-second set with keys every 1/30 s on "a" and "b" and a lone
// key on "c".
KeyframedAnimationSet* Dance() {
  KeyframedAnimationSet* set = nullptr;
  EXPECT_EQ(CreateKeyframedAnimationSet("dance", 4800, PLAYBACK_LOOP, 3, 0, nullptr, &set), S_OK);
  std::vector<KeyVector3> s, t;
  std::vector<KeyQuaternion> r;
  for (int k = 0; k <= 30; ++k) {
    const float angle = 0.3f * k;
    s.push_back({160.0f * k, {1 + 0.01f * k, 1, 1}});
    r.push_back({160.0f * k, {std::sin(angle), 0, 0, std::cos(angle)}});
    t.push_back({160.0f * k, {0.1f * k, std::sin(angle), 0}});
  }
  EXPECT_EQ(set->RegisterAnimationSRTKeys("a", 31, 31, 31, s.data(), r.data(), t.data()), S_OK);
  EXPECT_EQ(set->RegisterAnimationSRTKeys("b", 0, 31, 11, nullptr, r.data(), t.data() + 20), S_OK);
  EXPECT_EQ(set->RegisterAnimationSRTKeys("c", 1, 1, 1, s.data() + 7, r.data() + 7, t.data() + 7), S_OK);
  return set;
}

// What a single track at weight 1 must write for `name` at a track position.
Matrix Expected(const KeyframedAnimationSet* set, const char* name, double position) {
  std::uint32_t index = 0;
  EXPECT_EQ(set->GetAnimationIndexByName(name, &index), S_OK);
  Vector3 s, t;
  Quaternion q;
  set->GetSRT(set->GetPeriodicPosition(position), index, &s, &q, &t);
  QuaternionNormalize(&q, &q);
  Matrix m;
  MatrixFromSRT(&m, &s, &q, &t);
  return m;
}

}  // namespace

// Two controllers play one set, one forward and one backward with seeks in
// between, their key searches interleaved: each writes exactly the sample of
// its own position, across loop wraps and positions landing on keys.
TEST(AnimationController, controllers_sharing_a_set_pose_their_own_positions_through_seeks_and_wraps) {
  KeyframedAnimationSet* set = Dance();
  const char* names[] = {"a", "b", "c"};
  AnimationController* forward = Controller(1);
  AnimationController* backward = Controller(1);
  Matrix fm[3], bm[3];
  for (int i = 0; i < 3; ++i) {
    forward->RegisterAnimationOutput(names[i], &fm[i]);
    backward->RegisterAnimationOutput(names[i], &bm[i]);
  }
  Play(forward, 0, set);
  Play(backward, 0, set);
  backward->SetTrackSpeed(0, -1.5f);
  const double step = 1.0 / 30;  // every position lands on a key, in ticks
  for (int frame = 0; frame < 200; ++frame) {
    if (frame == 50) forward->SetTrackPosition(0, 0.25);    // seek back
    if (frame == 120) backward->SetTrackPosition(0, 7.9);   // seek far ahead
    if (frame == 150) forward->SetTrackPosition(0, -0.05);  // before the start
    forward->AdvanceTime(step, nullptr);
    backward->AdvanceTime(step * 0.5, nullptr);
    TrackDesc fd, bd;
    forward->GetTrackDesc(0, &fd);
    backward->GetTrackDesc(0, &bd);
    for (int i = 0; i < 3; ++i) {
      const Matrix f = Expected(set, names[i], fd.Position);
      const Matrix b = Expected(set, names[i], bd.Position);
      ASSERT_EQ(std::memcmp(&fm[i], &f, sizeof f), 0) << names[i] << " forward, frame " << frame;
      ASSERT_EQ(std::memcmp(&bm[i], &b, sizeof b), 0) << names[i] << " backward, frame " << frame;
    }
  }
  forward->Release();
  backward->Release();
  set->Release();
}

// Key lists with the same times share one time line, which a pose looks up
// once for all of them: a key moved on one list takes that list off the
// shared line and no other; every output still writes exactly the sample of
// its own keys.
TEST(AnimationController, lists_sharing_their_key_times_pose_as_their_own_keys_say_through_key_edits) {
  KeyframedAnimationSet* set = Dance();
  // "a" keys scale, rotation and translation and "b" its rotation at the same
  // 31 times; "b"'s translation has 11 times of its own; "c" has lone keys.
  EXPECT_EQ(set->GetNumTimeLines(), 2u);
  const char* names[] = {"a", "b", "c"};
  AnimationController* c = Controller(1);
  Matrix m[3];
  for (int i = 0; i < 3; ++i) c->RegisterAnimationOutput(names[i], &m[i]);
  Play(c, 0, set);
  auto expectOwnSamples = [&](const char* what) {
    for (int frame = 0; frame < 40; ++frame) {
      c->AdvanceTime(frame == 20 ? -0.4 : 1.0 / 45, nullptr);  // one seek back
      TrackDesc d;
      c->GetTrackDesc(0, &d);
      for (int i = 0; i < 3; ++i) {
        const Matrix e = Expected(set, names[i], d.Position);
        ASSERT_EQ(std::memcmp(&m[i], &e, sizeof e), 0) << what << ": " << names[i] << ", frame " << frame;
      }
    }
  };
  expectOwnSamples("shared");
  KeyVector3 moved;
  ASSERT_EQ(set->GetTranslationKey(0, 5, &moved), S_OK);
  moved.Time += 40;
  moved.Value.x = 9;
  ASSERT_EQ(set->SetTranslationKey(0, 5, &moved), S_OK);
  EXPECT_EQ(set->GetNumTimeLines(), 3u);
  expectOwnSamples("one key moved");
  c->Release();
  set->Release();
}

// A track samples its set through a plan made once: key lists on shared
// times read from the set's packed keys with a cursor per list of times, the
// rest as one value or by a search of their own. With outputs registered in
// an order of their own (so the packed columns are read in pieces), lists of
// every shape (on shared times, on times of their own, out of order, one
// key, one value, none) and positions jumping back and forth across loop
// wraps and before the start, every output writes exactly the plain sample
// of its own keys at the track's position.
TEST(AnimationController, the_planned_pose_is_the_plain_sample_of_every_list_at_random_positions) {
  constexpr int kBones = 24;
  KeyframedAnimationSet* set = nullptr;
  ASSERT_EQ(CreateKeyframedAnimationSet("mixed", 4800, PLAYBACK_LOOP, kBones, 0, nullptr, &set), S_OK);
  auto name = [](int b) { return "bone" + std::to_string(b); };
  for (int b = 0; b < kBones; ++b) {
    std::vector<KeyVector3> s, t;
    std::vector<KeyQuaternion> r;
    const int keys = b % 6 == 1 ? 13 : 31;  // some bones keyed at times of their own
    for (int k = 0; k < keys; ++k) {
      const float time = 4800.0f * k / (keys - 1);
      const float a = 0.4f * k + 0.7f * b;
      s.push_back({time, {1 + 0.02f * k, 1, 1 - 0.01f * b}});
      r.push_back({time, {std::sin(a) * 0.6f, std::cos(a) * 0.8f * std::sin(a), 0, 0}});
      const Quaternion& q = r.back().Value;
      r.back().Value.w = std::sqrt(std::max(0.0f, 1 - q.x * q.x - q.y * q.y));
      t.push_back({time, {0.1f * k, std::sin(a), float(b)}});
    }
    if (b % 6 == 2) std::swap(t[4], t[9]);                            // out of order
    if (b % 6 == 3) for (auto& key : s) key.Value = {2, 2, 2};        // one value
    const std::uint32_t scaleKeys = b % 6 == 4 ? 1 : b % 6 == 5 ? 0 : static_cast<std::uint32_t>(keys);
    ASSERT_EQ(set->RegisterAnimationSRTKeys(name(b).c_str(), scaleKeys, static_cast<std::uint32_t>(keys),
                                            static_cast<std::uint32_t>(keys), s.data(), r.data(), t.data()),
              S_OK);
  }
  AnimationController* c = nullptr;
  ASSERT_EQ(CreateAnimationController(kBones, 1, 1, 0, &c), S_OK);
  Matrix m[kBones];
  // Registered in pieces: 10..23, then 0..9 backwards.
  std::vector<int> order;
  for (int b = 10; b < kBones; ++b) order.push_back(b);
  for (int b = 9; b >= 0; --b) order.push_back(b);
  for (int b : order) ASSERT_EQ(c->RegisterAnimationOutput(name(b).c_str(), &m[b]), S_OK);
  Play(c, 0, set);
  std::uint32_t seed = 12345;
  auto random = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0;  // [0, 1)
  };
  for (int frame = 0; frame < 300; ++frame) {
    // Mostly small steps forward, now and then a seek anywhere in five loops
    // either side of the start, or onto a key.
    const double roll = random();
    if (roll < 0.15) c->SetTrackPosition(0, (random() - 0.5) * 10);
    else if (roll < 0.2) c->SetTrackPosition(0, std::floor(random() * 60) / 30);
    ASSERT_EQ(c->AdvanceTime(roll < 0.2 ? 0.0 : random() / 20, nullptr), S_OK);
    TrackDesc d;
    c->GetTrackDesc(0, &d);
    for (int b = 0; b < kBones; ++b) {
      const Matrix e = Expected(set, name(b).c_str(), d.Position);
      ASSERT_EQ(std::memcmp(&m[b], &e, sizeof e), 0) << name(b) << ", frame " << frame << ", at " << d.Position;
    }
  }
  c->Release();
  set->Release();
}

// Three tracks animate overlapping subsets of twenty outputs (one track twice
// at different weights, one output by none): each output gets the documented
// blend of just the tracks that animate it, computed here one output at a time
// with the math library's slerp; and, computed one output at a time with the
// blend's own slerp in the blend's order of operations, the very same bits,
// whichever vector width the processor's blend loops take.
TEST(AnimationController, tracks_animating_different_outputs_blend_each_output_from_its_own_tracks) {
  constexpr int kOutputs = 20;
  auto name = [](int o) { return "bone" + std::to_string(o); };
  // Set k animates the outputs o with o % (k + 2) != 0, each differently.
  KeyframedAnimationSet* sets[3];
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(CreateKeyframedAnimationSet("set", 4800, PLAYBACK_LOOP, kOutputs, 0, nullptr, &sets[k]), S_OK);
    for (int o = 0; o < kOutputs; ++o) {
      if (o % (k + 2) == 0) continue;
      std::vector<KeyVector3> s, t;
      std::vector<KeyQuaternion> r;
      for (int key = 0; key < 5; ++key) {
        const float a = 0.7f * key + 0.3f * o + 1.1f * k;
        const float len = std::sqrt(3.0f);
        s.push_back({1200.0f * key, {1 + 0.1f * k, 1 + 0.05f * key, 1}});
        r.push_back({1200.0f * key, {std::sin(a) / len, std::sin(a) / len, std::sin(a) / len, std::cos(a)}});
        t.push_back({1200.0f * key, {float(o), float(k), 0.25f * key}});
      }
      ASSERT_EQ(sets[k]->RegisterAnimationSRTKeys(name(o).c_str(), 5, 5, 5, s.data(), r.data(), t.data()), S_OK);
    }
  }
  AnimationController* c = nullptr;
  ASSERT_EQ(CreateAnimationController(kOutputs, 3, 4, 0, &c), S_OK);
  Matrix out[kOutputs];
  for (int o = 0; o < kOutputs; ++o) {
    out[o]._11 = 42;
    ASSERT_EQ(c->RegisterAnimationOutput(name(o).c_str(), &out[o]), S_OK);
  }
  const float weights[4] = {0.5f, 1.5f, 0.25f, 2.0f};
  const int setOfTrack[4] = {0, 1, 2, 0};
  for (int track = 0; track < 4; ++track) {
    Play(c, track, sets[setOfTrack[track]], weights[track]);
    c->SetTrackPosition(track, 0.3 * track);
  }
  for (int frame = 0; frame < 12; ++frame) {
    ASSERT_EQ(c->AdvanceTime(0.1, nullptr), S_OK);
    for (int o = 0; o < kOutputs; ++o) {
      Vector3 s{0, 0, 0}, tr{0, 0, 0};
      Quaternion q{0, 0, 0, 1};
      float sum = 0;
      Vector3 exactScale{0, 0, 0}, exactTranslation{0, 0, 0};
      Quaternion exactRotation{0, 0, 0, 1};
      for (int track = 0; track < 4; ++track) {
        const KeyframedAnimationSet* set = sets[setOfTrack[track]];
        std::uint32_t index;
        if (Failed(set->GetAnimationIndexByName(name(o).c_str(), &index))) continue;
        TrackDesc d;
        c->GetTrackDesc(track, &d);
        Vector3 si, ti;
        Quaternion qi;
        set->GetSRT(set->GetPeriodicPosition(d.Position), index, &si, &qi, &ti);
        const float w = weights[track];
        exactRotation = sum == 0 ? qi : anim::Slerp(exactRotation, qi, w / (sum + w));
        for (int i = 0; i < 3; ++i) {
          (&exactScale.x)[i] = (&exactScale.x)[i] + (&si.x)[i] * w;
          (&exactTranslation.x)[i] = (&exactTranslation.x)[i] + (&ti.x)[i] * w;
        }
        if (sum == 0) q = qi;
        else QuaternionSlerp(&q, &q, &qi, w / (sum + w));
        s += si * w;
        tr += ti * w;
        sum += w;
      }
      if (sum == 0) {
        EXPECT_EQ(out[o]._11, 42) << "output " << o << " is animated by no track";
        continue;
      }
      QuaternionNormalize(&q, &q);
      s /= sum;
      tr /= sum;
      Matrix expected;
      MatrixFromSRT(&expected, &s, &q, &tr);
      for (int i = 0; i < 16; ++i)
        ASSERT_NEAR((&out[o]._11)[i], (&expected._11)[i], 2e-5) << "output " << o << " element " << i
                                                               << " frame " << frame;
      for (int i = 0; i < 3; ++i) {
        (&exactScale.x)[i] /= sum;
        (&exactTranslation.x)[i] /= sum;
      }
      Quaternion& r = exactRotation;
      const float inverse = 1.0f / std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
      r = {r.x * inverse, r.y * inverse, r.z * inverse, r.w * inverse};
      Matrix exact;
      MatrixFromSRT(&exact, &exactScale, &exactRotation, &exactTranslation);
      ASSERT_EQ(std::memcmp(&out[o], &exact, sizeof exact), 0) << "output " << o << " frame " << frame;
    }
  }
  c->Release();
  for (KeyframedAnimationSet* set : sets) set->Release();
}
