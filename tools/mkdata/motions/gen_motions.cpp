// The motions, as DXANM files under data/mot/: the idle motion
// "taiki_mo.anm", the sample dances "dance_NNN.anm" (dance_moves.h) with
// their mirrored twins "dance_mr_NNN.anm", the transition motions
// "<from>_to_<to>.anm" between every pair of the pose types the dances start
// and end in, and the hand-grip variation
// motions "variation_v2_NNN.anm" of the left hand with their right-hand twins
// "variation_v2_mr_NNN.anm". Every dance moves the legs, hips, spine, arms,
// hands and head, easing into and out of each key pose. All are written on
// the characters' clock.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/model/mesh/anim/dxanm_file.h"
#include "korvel/preview/preview_limits.h"
#include "tools/mkdata/dancers/dancer_rig.h"
#include "tools/mkdata/files/content_files.h"
#include "tools/mkdata/generators.h"
#include "tools/mkdata/motions/dance_moves.h"
#include "tools/mkdata/motions/motion_poses.h"

namespace mkdata {

namespace {

// A transition motion of one second from one pose type to another, sinking a
// little on the way as a dancer gathers for the next dance.
std::vector<KeyPose> Transition(int from, int to) {
  Pose a = DancePoseTypePose(from), b = DancePoseTypePose(to);
  Pose mid = DancePoseTypePose(kPoseUpright);
  Bounce(mid, 0.6f);
  return {{0, a}, {0.5f, mid}, {1.0f, b}};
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
  Pose start = RelaxedPose();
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

// A character's motions run on the characters' clock, slower than the
// editor's seconds by the body's base speed: a dance timed in seconds is
// written with its keys that much sooner, so that it fills its item at the
// tempo it is timed for and comes round to its start as the item ends.
std::vector<KeyPose> OnCharacterClock(std::vector<KeyPose> keys) {
  for (KeyPose& k : keys) k.time *= float(korvel::kCharacterBaseSpeed);
  return keys;
}

bool Write(const std::filesystem::path& data, const std::string& name, const std::vector<KeyPose>& keys,
           std::string* error, const std::vector<std::string>& bones = {}) {
  return WriteContentFile(data, "mot/" + name, WriteDxanmImage(SampleMotion(OnCharacterClock(keys), bones)), error);
}

}  // namespace

bool GenerateMotions(const std::filesystem::path& data, unsigned /*seed*/, std::string* error) {
  if (!Write(data, "taiki_mo.anm", Idle(), error)) return false;
  const std::vector<SampleDance>& dances = SampleDances();
  for (size_t i = 0; i < dances.size(); ++i) {
    char plain[32], mirror[32];
    std::snprintf(plain, sizeof plain, "dance_%03d.anm", int(i) + 1);
    std::snprintf(mirror, sizeof mirror, "dance_mr_%03d.anm", int(i) + 1);
    if (!Write(data, plain, dances[i].keys, error)) return false;
    if (!Write(data, mirror, Mirrored(dances[i].keys), error)) return false;
  }
  for (int from = 0; from < kPoseTypeCount; ++from)
    for (int to = 0; to < kPoseTypeCount; ++to) {
      const std::string name = std::string(DancePoseTypeName(from)) + "_to_" + DancePoseTypeName(to) + ".anm";
      if (!Write(data, name, Transition(from, to), error)) return false;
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
    if (!Write(data, plain, left, error, kLeftHand)) return false;
    if (!Write(data, mirror, Mirrored(left), error, rightHand)) return false;
  }
  return true;
}

}  // namespace mkdata
