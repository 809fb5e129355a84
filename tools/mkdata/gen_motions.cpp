// The motions, as DXANM files under data/mot/: the idle motion
// "taiki_mo.anm", three dances at 120 BPM (two bars of four beats each, with
// their mirrored twins "dance_mr_NNN.anm"), and the hand-grip variation
// motions "variation_v2_NNN.anm" of the left hand with their right-hand twins
// "variation_v2_mr_NNN.anm". Every dance moves the legs, hips, spine, arms,
// hands and head, easing into and out of each key pose.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content_files.h"
#include "dancer_rig.h"
#include "engine/model/mesh/dxanm_file.h"
#include "generators.h"
#include "motion_poses.h"

namespace mkdata {

namespace {

constexpr float kBeat = 0.5f;  // seconds per beat at 120 BPM
constexpr int kBeats = 8;      // two bars

// Standing with arms hanging, fingers soft: the ground every dance pose
// starts from (each call below adds to it).
Pose Stand(float elbow = 12) {
  Pose p = BindPose();
  for (float s : {1.0f, -1.0f}) {
    ArmPose(p, s, 0, 0, elbow);
    Grip(p, s, 12, 8);
  }
  return p;
}

// A looping dance: key poses at beat fractions, the last one equal to the first.
std::vector<KeyPose> Loop(std::vector<KeyPose> keys) {
  keys.push_back({kBeat * kBeats, keys.front().pose});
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

std::vector<KeyPose> Idle() {
  // Breathing and a slow weight shift: every limb drifts a little.
  std::vector<KeyPose> keys;
  const float sway[] = {0, 1, 0, -1};
  for (int i = 0; i < 4; ++i) {
    const float s = sway[i];
    Pose p = BindPose();
    p.cogOffset = {s * 0.1f, -0.03f * float(i % 2), 0};
    Bounce(p, 0.15f + 0.1f * float(i % 2));
    SideLeg(p, 1, 2 + s * 1.5f);
    SideLeg(p, -1, 2 - s * 1.5f);
    ArmPose(p, 1, 4 + s * 3, 4 + float(i % 2) * 3, 14 + s * 4);
    ArmPose(p, -1, 4 - s * 3, 4 + float(i % 2) * 3, 14 - s * 4);
    for (float a : {1.0f, -1.0f}) Grip(p, a, 14 + 6 * float(i % 2), 8);
    Lean(p, s * 1.5f, i == 2 ? 2.0f : -0.5f, s * 3);
    HeadPose(p, i == 2 ? 3.0f : -1.5f, s * 7, s * 2);
    keys.push_back({float(i), p});
  }
  keys.push_back({4.0f, keys.front().pose});
  return keys;
}

// Hand-grip variations of the left hand; the playback takes their last pose.
std::vector<KeyPose> GripMotion(float fingers, float thumb, float wrist) {
  Pose start = Stand();
  Pose end = BindPose();
  for (float s : {1.0f, -1.0f}) ArmPose(end, s, 0, 0, 12);
  Grip(end, 1, fingers, thumb);
  Grip(end, -1, 12, 8);
  Turn(end, "DanceBiped_LeftHand", ArmDirection(1), kForward, wrist);
  return {{0, start}, {0.5f, end}};
}

std::vector<KeyPose> Mirrored(const std::vector<KeyPose>& keys) {
  std::vector<KeyPose> out;
  for (const KeyPose& k : keys) out.push_back({k.time, MirrorPose(k.pose)});
  return out;
}

const std::vector<std::string> kLeftHand = {"DanceBiped_LeftHand", "DanceBiped_LeftMiddle1", "DanceBiped_LeftMiddle2",
                                            "DanceBiped_LeftThumb1", "DanceBiped_LeftThumb2"};

bool Write(const std::filesystem::path& data, const std::string& name, const DxanmMotion& m, std::string* error) {
  return WriteContentFile(data, "mot/" + name, WriteDxanmImage(m), error);
}

}  // namespace

bool GenerateMotions(const std::filesystem::path& data, unsigned /*seed*/, std::string* error) {
  if (!Write(data, "taiki_mo.anm", SampleMotion(Idle()), error)) return false;
  const std::vector<KeyPose> dances[] = {StepClap(), ArmWave(), PunchKick()};
  for (int i = 0; i < 3; ++i) {
    char plain[32], mirror[32];
    std::snprintf(plain, sizeof plain, "dance_%03d.anm", i + 1);
    std::snprintf(mirror, sizeof mirror, "dance_mr_%03d.anm", i + 1);
    if (!Write(data, plain, SampleMotion(dances[i]), error)) return false;
    if (!Write(data, mirror, SampleMotion(Mirrored(dances[i])), error)) return false;
  }
  std::vector<std::string> rightHand;
  for (const std::string& b : kLeftHand) rightHand.push_back(MirrorBoneName(b));
  struct GripKind {
    int number;
    float fingers, thumb, wrist;
  };
  // 008 a fist, 024 a loose half-closed hand, 052 an open, flat hand.
  const GripKind grips[] = {{8, 95, 60, 10}, {24, 45, 25, 5}, {52, -8, -12, -5}};
  for (const GripKind& g : grips) {
    const std::vector<KeyPose> left = GripMotion(g.fingers, g.thumb, g.wrist);
    char plain[40], mirror[40];
    std::snprintf(plain, sizeof plain, "variation_v2_%03d.anm", g.number);
    std::snprintf(mirror, sizeof mirror, "variation_v2_mr_%03d.anm", g.number);
    if (!Write(data, plain, SampleMotion(left, kLeftHand), error)) return false;
    if (!Write(data, mirror, SampleMotion(Mirrored(left), rightHand), error)) return false;
  }
  return true;
}

}  // namespace mkdata
