#include "tools/mkdata/motions/dance_moves.h"

#include <algorithm>
#include <cmath>

#include "tools/mkdata/dancers/dancer_rig.h"

namespace mkdata {

namespace {

// The first three dances are timed at 120 BPM, two bars of four beats.
constexpr float kBeat = 0.5f;
constexpr int kBeats = 8;

// A looping dance: key poses at beat fractions, the last one (at `end`) equal to the first.
std::vector<KeyPose> Loop(std::vector<KeyPose> keys, float end = kBeat * kBeats) {
  keys.push_back({end, keys.front().pose});
  return keys;
}

std::vector<KeyPose> StepClap() {
  std::vector<KeyPose> keys;
  for (int i = 0; i < kBeats; ++i) {
    const float s = i % 2 == 0 ? 1.0f : -1.0f;
    const bool clap = i % 2 == 1;
    Pose down = BindPose();
    down.cogOffset = {s * 0.45f, 0, 0.05f};
    Bounce(down, 1.0f);
    LiftLeg(down, -s, 12, 26);
    SideLeg(down, -s, -4);
    for (float a : {1.0f, -1.0f}) {
      if (clap) {
        ArmPose(down, a, 0, 62, 70);
        ArmIn(down, a, 28);
        Grip(down, a, 5, 5);
      } else {
        ArmPose(down, a, 55, 12, 35);
        Grip(down, a, 20, 10);
      }
    }
    Lean(down, s * 6, 5, -s * 10);
    HeadPose(down, 9, s * 12, s * 5);
    keys.push_back({kBeat * float(i), down});
    Pose up = BindPose();
    up.cogOffset = {s * 0.15f, 0.12f, 0};
    Bounce(up, 0.25f);
    LiftLeg(up, -s, 22, 40);
    for (float a : {1.0f, -1.0f}) {
      ArmPose(up, a, clap ? 25 : 30, 30, 50);
      Grip(up, a, 15, 10);
    }
    Lean(up, s * 2, 1, -s * 4);
    HeadPose(up, -3, s * 6, 0);
    keys.push_back({kBeat * (float(i) + 0.5f), up});
  }
  return Loop(keys);
}

std::vector<KeyPose> ArmWave() {
  std::vector<KeyPose> keys;
  for (int i = 0; i < kBeats; ++i) {
    const float s = i % 2 == 0 ? 1.0f : -1.0f;
    const bool second = i >= 4;
    Pose p = BindPose();
    p.cogOffset = {s * 0.5f, 0, 0};
    Bounce(p, 0.7f);
    SideLeg(p, s, 6);
    SideLeg(p, -s, -3);
    if (!second) {
      // Both arms high, swaying over the head.
      ArmPose(p, 1, 150 - s * 15, 5, 25);
      ArmPose(p, -1, 150 + s * 15, 5, 25);
      Lean(p, -s * 12, 0, 0);
    } else {
      // One arm sweeps up while the other swings low and forward.
      ArmPose(p, s, 140, 20, 15);
      ArmPose(p, -s, 20, 45, 40);
      Lean(p, -s * 8, 6, s * 14);
    }
    for (float a : {1.0f, -1.0f}) Grip(p, a, 4, 4);
    HeadPose(p, second ? 6 : -8, s * (second ? 18 : 6), -s * 10);
    keys.push_back({kBeat * float(i), p});
    Pose mid = BindPose();
    mid.cogOffset = {0, 0.1f, 0};
    Bounce(mid, 0.2f);
    for (float a : {1.0f, -1.0f}) {
      ArmPose(mid, a, second ? 80 : 120, 15, 35);
      Grip(mid, a, 10, 8);
    }
    Lean(mid, 0, 2, 0);
    HeadPose(mid, 0, 0, 0);
    keys.push_back({kBeat * (float(i) + 0.5f), mid});
  }
  return Loop(keys);
}

std::vector<KeyPose> PunchKick() {
  std::vector<KeyPose> keys;
  auto ready = [](float twist) {
    Pose p = BindPose();
    Bounce(p, 1.2f);
    for (float a : {1.0f, -1.0f}) {
      ArmPose(p, a, 5, 45, 110);
      Grip(p, a, 95, 60);
    }
    Lean(p, 0, 8, twist);
    HeadPose(p, 4, 0, 0);
    return p;
  };
  for (int i = 0; i < kBeats; ++i) {
    const float s = i % 2 == 0 ? -1.0f : 1.0f;  // right side first
    Pose p = BindPose();
    if (i < 2) {
      // Punches: the arm of side s straight forward, the other guarding.
      Bounce(p, 1.0f);
      ArmPose(p, s, 8, 85, 4);
      ArmIn(p, s, 12);
      ArmPose(p, -s, 5, 40, 115);
      Lean(p, 0, 6, -s * 24);
      HeadPose(p, 2, -s * 10, 0);
      p.cogOffset = {0, 0, 0.2f};
    } else if (i < 4) {
      // Knee lifts with the opposite elbow down.
      LiftLeg(p, s, 75, 95);
      ArmPose(p, s, 10, 30, 120);
      ArmPose(p, -s, 20, 60, 95);
      Lean(p, s * 4, 14, s * 18);
      HeadPose(p, 12, 0, 0);
      p.cogOffset = {-s * 0.3f, 0.35f, 0};
    } else if (i < 6) {
      // Front kicks, arms thrown open.
      LiftLeg(p, s, 80, 8);
      Bounce(p, 0.4f);
      ArmPose(p, s, 70, -15, 20);
      ArmPose(p, -s, 70, -15, 20);
      Lean(p, -s * 3, -10, 0);
      HeadPose(p, -6, 0, 0);
      p.cogOffset = {-s * 0.35f, 0.2f, -0.3f};
    } else {
      // A jump with the arms up in a V, then landing low.
      const bool jump = i == 6;
      Bounce(p, jump ? 0.1f : 1.6f);
      for (float a : {1.0f, -1.0f}) ArmPose(p, a, jump ? 140 : 40, jump ? 10 : 50, jump ? 8 : 60);
      if (jump) {
        LiftLeg(p, 1, 25, 60);
        LiftLeg(p, -1, 25, 60);
      }
      Lean(p, 0, jump ? -8 : 18, 0);
      HeadPose(p, jump ? -15 : 10, 0, 0);
      p.cogOffset = {0, jump ? 1.1f : 0, 0};
    }
    for (float a : {1.0f, -1.0f}) Grip(p, a, i >= 4 ? 20 : 95, i >= 4 ? 10 : 60);
    keys.push_back({kBeat * float(i), p});
    if (i != 6) keys.push_back({kBeat * (float(i) + 0.5f), ready(i < 2 ? s * 8 : 0)});
  }
  return Loop(keys);
}


// A dance of `beats` beats of `beat` seconds whose key pose at each beat (and
// at each half beat, when `half` is given) a function of the beat number gives.
template <class OnBeat, class OnHalf>
std::vector<KeyPose> Beats(float beat, int beats, OnBeat onBeat, OnHalf half) {
  std::vector<KeyPose> keys;
  for (int i = 0; i < beats; ++i) {
    keys.push_back({beat * float(i), onBeat(i)});
    keys.push_back({beat * (float(i) + 0.5f), half(i)});
  }
  return Loop(keys, beat * float(beats));
}

// The whole body turned about the vertical by `degrees` (to its left).
void Spin(Pose& p, float degrees) { Turn(p, "DanceBiped_COG", kForward, kLeft, degrees); }

// A stepping turn: a bounce to prepare, a full turn in four quarter steps with
// the arms opening, a step out and back.
std::vector<KeyPose> SpinTurn() {
  const float beat = 0.5f;
  auto onBeat = [](int i) {
    Pose p = RelaxedPose();
    if (i >= 2 && i <= 5) {
      Spin(p, 90.0f * float(i - 1));
      Bounce(p, 0.3f);
      for (float a : {1.0f, -1.0f}) ArmPose(p, a, 75, 10, 20);
      HeadPose(p, -4, 15, 0);
      LiftLeg(p, i % 2 ? 1.0f : -1.0f, 15, 35);
    } else if (i == 6) {
      p.cogOffset = {0.6f, 0, 0};
      SideLeg(p, -1, 14);
      ArmPose(p, 1, 120, 20, 15);
      ArmPose(p, -1, 10, 0, 30);
      Lean(p, 8, 0, 0);
      HeadPose(p, -6, 20, 8);
    } else {
      Bounce(p, i == 1 ? 1.0f : 0.3f);
      for (float a : {1.0f, -1.0f}) ArmPose(p, a, 20, 40, 80);
      Lean(p, 0, 6, i == 1 ? 20.0f : 0.0f);
    }
    return p;
  };
  auto half = [&](int i) {
    Pose p = onBeat(i);
    if (i >= 2 && i <= 5) {
      Spin(p, 45);
      Bounce(p, -0.2f);
    }
    return p;
  };
  return Beats(beat, 8, onBeat, half);
}

// Crouch on the beat, jump on the off-beat: tuck jumps, then star jumps.
std::vector<KeyPose> Jumps() {
  auto onBeat = [](int i) {
    Pose p = BindPose();
    Bounce(p, 1.6f);
    for (float a : {1.0f, -1.0f}) {
      ArmPose(p, a, 10, 30, 60);
      Grip(p, a, 60, 30);
    }
    Lean(p, 0, 16, 0);
    HeadPose(p, 10, 0, 0);
    p.cogOffset.x = i % 2 ? 0.3f : -0.3f;
    return p;
  };
  auto half = [](int i) {
    Pose p = BindPose();
    if (i < 4) {
      LiftLeg(p, 1, 45, 90);
      LiftLeg(p, -1, 45, 90);
      for (float a : {1.0f, -1.0f}) ArmPose(p, a, 150, 10, 10);
      HeadPose(p, -12, 0, 0);
    } else {
      SideLeg(p, 1, 24);
      SideLeg(p, -1, 24);
      for (float a : {1.0f, -1.0f}) ArmPose(p, a, 130, -5, 5);
      HeadPose(p, -8, 0, 0);
    }
    for (float a : {1.0f, -1.0f}) Grip(p, a, -5, -5);
    p.cogOffset = {0, 1.6f, 0};
    return p;
  };
  return Beats(0.5f, 8, onBeat, half);
}

// Claps over the head on every beat, stepping from side to side, and claps
// low in front on the second bar.
std::vector<KeyPose> OverheadClap() {
  auto onBeat = [](int i) {
    const float s = i % 2 ? -1.0f : 1.0f;
    Pose p = BindPose();
    p.cogOffset = {s * 0.6f, 0, 0};
    Bounce(p, 0.6f);
    SideLeg(p, -s, 8);
    const bool high = i < 4;
    for (float a : {1.0f, -1.0f}) {
      ArmPose(p, a, high ? 165 : 20, high ? 10 : 70, high ? 25 : 75);
      ArmIn(p, a, high ? 12 : 30);
      Grip(p, a, 0, 0);
    }
    Lean(p, -s * 6, high ? -4.0f : 8.0f, 0);
    HeadPose(p, high ? -14.0f : 8.0f, s * 10, 0);
    return p;
  };
  auto half = [](int i) {
    const float s = i % 2 ? -1.0f : 1.0f;
    Pose p = BindPose();
    p.cogOffset = {s * 0.2f, 0.08f, 0};
    Bounce(p, 0.2f);
    for (float a : {1.0f, -1.0f}) {
      ArmPose(p, a, i < 4 ? 130 : 40, i < 4 ? -5 : 40, 30);
      Grip(p, a, 10, 5);
    }
    return p;
  };
  return Beats(0.5f, 8, onBeat, half);
}

// Step-touch to each side, the arms swinging forward and back in opposition
// and the shoulders rolling with the step.
std::vector<KeyPose> SideStep() {
  auto onBeat = [](int i) {
    const float s = (i / 2) % 2 ? -1.0f : 1.0f;  // two beats each way
    const bool touch = i % 2 == 1;
    Pose p = RelaxedPose();
    p.cogOffset = {s * (touch ? 1.3f : 0.7f), 0, 0};
    Bounce(p, touch ? 0.3f : 0.8f);
    SideLeg(p, s, touch ? 4.0f : 16.0f);
    if (touch) LiftLeg(p, -s, 10, 25);
    ArmPose(p, s, 15, touch ? -30 : 55, 40);
    ArmPose(p, -s, 15, touch ? 55 : -30, 40);
    Lean(p, -s * 4, 2, s * 10);
    HeadPose(p, 2, s * 14, -s * 4);
    return p;
  };
  auto half = [&](int i) {
    Pose p = onBeat(i);
    Bounce(p, -0.3f);
    return p;
  };
  return Beats(0.5f, 8, onBeat, half);
}

// A slow sway at 90 BPM: the weight drifts from side to side, the arms trace
// wide arcs across the body and the head tilts with them.
std::vector<KeyPose> SlowSway() {
  const float beat = 60.0f / 90;
  auto onBeat = [](int i) {
    const float s = i % 2 ? -1.0f : 1.0f;
    const bool open = (i / 2) % 2 == 1;
    Pose p = RelaxedPose(20);
    p.cogOffset = {s * 0.8f, 0, 0};
    Bounce(p, 0.4f);
    SideLeg(p, s, 6);
    SideLeg(p, -s, -2);
    ArmPose(p, s, open ? 110 : 50, 30, 30);
    ArmPose(p, -s, open ? 40 : 20, open ? 10 : 50, open ? 20 : 60);
    Lean(p, -s * 9, 3, s * 8);
    HeadPose(p, -2, s * 10, -s * 10);
    return p;
  };
  auto half = [](int i) {
    Pose p = RelaxedPose(25);
    Bounce(p, 0.15f);
    for (float a : {1.0f, -1.0f}) ArmPose(p, a, (i / 2) % 2 ? 70 : 35, 25, 35);
    HeadPose(p, 4, 0, 0);
    return p;
  };
  return Beats(beat, 8, onBeat, half);
}

// Slow arm sweeps at 90 BPM: both arms rise in front to high over the head and
// open out and down, the body rising onto straight legs and sinking again.
std::vector<KeyPose> ArmSweep() {
  const float beat = 60.0f / 90;
  auto onBeat = [](int i) {
    const int phase = i % 4;
    const float raise[] = {20, 90, 160, 100};
    const float forward[] = {60, 80, 15, -10};
    Pose p = RelaxedPose(15);
    Bounce(p, phase == 0 ? 1.0f : phase == 2 ? 0.0f : 0.5f);
    const float s = i < 4 ? 1.0f : -1.0f;
    for (float a : {1.0f, -1.0f}) {
      ArmPose(p, a, raise[phase] + (a == s ? 10.0f : -10.0f), forward[phase], 18);
      Grip(p, a, 5, 0);
    }
    Lean(p, 0, phase == 0 ? 10.0f : phase == 2 ? -6.0f : 0.0f, s * 6);
    HeadPose(p, phase == 2 ? -18.0f : phase == 0 ? 10.0f : 0.0f, s * 8, 0);
    return p;
  };
  auto half = [&](int i) {
    Pose a = onBeat(i), b = onBeat((i + 1) % 8);
    Pose p = a;
    for (size_t k = 0; k < p.rotation.size(); ++k)
      d3dx::QuaternionSlerp(&p.rotation[k], &a.rotation[k], &b.rotation[k], 0.5f);
    p.cogOffset = (a.cogOffset + b.cogOffset) * 0.5f;
    return p;
  };
  return Beats(beat, 8, onBeat, half);
}

// Fast knee lifts at 140 BPM, the arms pumping at the sides.
std::vector<KeyPose> KneePump() {
  const float beat = 60.0f / 140;
  auto onBeat = [](int i) {
    const float s = i % 2 ? -1.0f : 1.0f;
    Pose p = BindPose();
    Bounce(p, 0.5f);
    LiftLeg(p, s, 70, 95);
    ArmPose(p, s, 10, -35, 95);
    ArmPose(p, -s, 10, 60, 95);
    for (float a : {1.0f, -1.0f}) Grip(p, a, 90, 55);
    Lean(p, 0, 8, -s * 12);
    HeadPose(p, 4, -s * 6, 0);
    p.cogOffset = {-s * 0.2f, 0.15f, 0};
    return p;
  };
  auto half = [](int i) {
    Pose p = BindPose();
    Bounce(p, 1.0f);
    for (float a : {1.0f, -1.0f}) {
      ArmPose(p, a, 15, 15, 95);
      Grip(p, a, 90, 55);
    }
    Lean(p, 0, 10, 0);
    p.cogOffset = {0, 0, i % 2 ? -0.1f : 0.1f};
    return p;
  };
  return Beats(beat, 8, onBeat, half);
}

// The twist at 140 BPM: knees bent, the hips and the shoulders turning against
// each other, sinking lower over the second bar.
std::vector<KeyPose> Twist() {
  const float beat = 60.0f / 140;
  auto onBeat = [](int i) {
    const float s = i % 2 ? -1.0f : 1.0f;
    Pose p = BindPose();
    Bounce(p, i < 4 ? 0.9f : 1.5f);
    Turn(p, "DanceBiped_Hip", kForward, kLeft, s * 28);
    SideLeg(p, 1, 6);
    SideLeg(p, -1, 6);
    for (float a : {1.0f, -1.0f}) {
      ArmPose(p, a, 40, 20, 90);
      Grip(p, a, 70, 40);
    }
    Lean(p, 0, 10, -s * 30);
    HeadPose(p, 6, s * 10, 0);
    return p;
  };
  auto half = [](int i) {
    Pose p = BindPose();
    Bounce(p, i < 4 ? 0.7f : 1.3f);
    for (float a : {1.0f, -1.0f}) {
      ArmPose(p, a, 40, 25, 90);
      Grip(p, a, 70, 40);
    }
    Lean(p, 0, 10, 0);
    return p;
  };
  return Beats(beat, 8, onBeat, half);
}

// A finishing pose: a step out with one arm thrown up and out, the other hand
// on the hip, held to the end (no loop).
std::vector<KeyPose> FinishPose() {
  Pose start = RelaxedPose();
  Pose wind = RelaxedPose();
  Bounce(wind, 1.2f);
  for (float a : {1.0f, -1.0f}) ArmPose(wind, a, 15, 50, 90);
  Lean(wind, 0, 14, -20);
  HeadPose(wind, 12, 0, 0);
  Pose hit = BindPose();
  hit.cogOffset = {-0.7f, 0, 0};
  Bounce(hit, 0.4f);
  SideLeg(hit, 1, 18);
  SideLeg(hit, -1, 4);
  ArmPose(hit, -1, 140, 15, 5);
  Grip(hit, -1, -5, -10);
  ArmPose(hit, 1, 25, -25, 105);
  ArmIn(hit, 1, -10);
  Grip(hit, 1, 60, 30);
  Lean(hit, 8, -4, 10);
  HeadPose(hit, -10, -18, -8);
  Pose settle = hit;
  Bounce(settle, 0.15f);
  return {{0, start}, {0.5f, wind}, {1.0f, hit}, {1.25f, settle}, {2.0f, hit}};
}

// A bow: feet together, one arm across the waist, the body bending forward
// and rising again.
std::vector<KeyPose> Bow() {
  Pose start = RelaxedPose();
  Pose bow = RelaxedPose();
  ArmPose(bow, -1, 0, 55, 110);
  ArmIn(bow, -1, 35);
  ArmPose(bow, 1, -5, -15, 10);
  Lean(bow, 0, 45, 0);
  HeadPose(bow, 20, 0, 0);
  return {{0, start}, {0.5f, start}, {1.0f, bow}, {1.5f, bow}, {2.0f, start}};
}

// The centre of gravity, the hips and the legs: what a dancer stands on.
bool IsStanceBone(int bone) {
  const auto& rig = DancerRig();
  if (rig[size_t(bone)].name == "DanceBiped_COG") return true;
  for (int b = bone; b >= 0; b = rig[size_t(b)].parent)
    if (rig[size_t(b)].name == "DanceBiped_Hip") return true;
  return false;
}

// A dance dropped after another blends in from half a second before the
// other's end, and the dancer goes on from where the other left its weight
// and feet: a dance that stands otherwise there than the next one starts
// carries the dancer a little way, the same way each time, so that a row of
// dances walks it into its neighbour. Every dance therefore starts in the
// stance of its pose type and stands in the stance of the type it ends in
// from its last key before the blend can begin (its last beat, and at least
// the 15 frames of the default blend at 24 frames a second): the stance the
// transition motions stand in, the weight in the middle and the legs as that
// pose has them. The upper body dances on meanwhile.
void SettleStance(SampleDance& d) {
  const float end = d.keys.back().time, blend = end - std::max(60.0f / float(d.bpm), 0.65f);
  float from = 0;
  for (const KeyPose& k : d.keys)
    if (k.time <= blend + 1e-4f) from = k.time;
  const Pose start = DancePoseTypePose(d.startType), last = DancePoseTypePose(d.endType);
  for (KeyPose& k : d.keys) {
    const bool first = k.time == 0;
    if (!first && k.time < from) continue;
    const Pose& stance = first ? start : last;
    k.pose.cogOffset = stance.cogOffset;
    for (size_t b = 0; b < k.pose.rotation.size(); ++b)
      if (IsStanceBone(int(b))) k.pose.rotation[b] = stance.rotation[b];
  }
}

std::vector<SampleDance> BuildDances() {
  std::vector<SampleDance> dances = {
      {"ステップ", 1, 120, 8, kPoseLow, kPoseLow, StepClap(), 1.0f},
      {"ウェーブ", 3, 120, 8, kPoseArmsUp, kPoseArmsUp, ArmWave(), 4.0f},
      {"パンチキック", 4, 120, 8, kPoseLow, kPoseLow, PunchKick(), 4.0f},
      {"ターン", 2, 120, 8, kPoseUpright, kPoseUpright, SpinTurn(), 3.0f},
      {"ジャンプ", 4, 120, 8, kPoseLow, kPoseLow, Jumps(), 4.5f},
      {"クラップ", 3, 120, 8, kPoseArmsUp, kPoseArmsUp, OverheadClap(), 0.0f},
      {"サイドステップ", 1, 120, 8, kPoseUpright, kPoseUpright, SideStep(), 1.0f},
      {"スウェイ", 5, 90, 8, kPoseUpright, kPoseUpright, SlowSway(), 2.0f},
      {"アームスイープ", 5, 90, 8, kPoseUpright, kPoseUpright, ArmSweep(), 2.0f},
      {"ニーアップ", 2, 140, 8, kPoseLow, kPoseLow, KneePump(), 0.0f},
      {"ツイスト", 2, 140, 8, kPoseLow, kPoseLow, Twist(), 0.0f},
      {"決めポーズ", 7, 120, 4, kPoseUpright, kPoseArmsUp, FinishPose(), 3.0f},
      {"おじぎ", 7, 120, 4, kPoseUpright, kPoseUpright, Bow(), 2.5f},
  };
  for (SampleDance& d : dances) SettleStance(d);
  return dances;
}

}  // namespace

const char* DancePoseTypeName(int type) {
  static const char* const kNames[kPoseTypeCount] = {"intR_01", "intR_02", "intR_03"};
  return type >= 0 && type < kPoseTypeCount ? kNames[type] : "";
}

Pose DancePoseTypePose(int type) {
  Pose p = RelaxedPose();
  if (type == kPoseLow) {
    p = BindPose();
    Bounce(p, 1.0f);
    for (float a : {1.0f, -1.0f}) {
      ArmPose(p, a, 30, 30, 50);
      Grip(p, a, 15, 10);
    }
  } else if (type == kPoseArmsUp) {
    p = BindPose();
    Bounce(p, 0.5f);
    for (float a : {1.0f, -1.0f}) {
      ArmPose(p, a, 150, 5, 25);
      Grip(p, a, 4, 4);
    }
  }
  return p;
}

const std::vector<SampleDance>& SampleDances() {
  static const std::vector<SampleDance> dances = BuildDances();
  return dances;
}

int DanceTicks(const SampleDance& d) { return int(std::lround(120.0 * 60.0 * d.beats / d.bpm)); }

}  // namespace mkdata
