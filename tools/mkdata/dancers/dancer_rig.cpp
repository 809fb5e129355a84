#include "tools/mkdata/dancers/dancer_rig.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mkdata {

namespace {

using d3dx::Vector3;

// Arms hang 40 degrees below the horizontal in the bind pose.
constexpr float kArmDropDegrees = 40.0f;

void Add(std::vector<RigBone>& rig, const std::string& name, const std::string& parent, Vector3 p) {
  int parentIndex = -1;
  for (size_t i = 0; i < rig.size(); ++i)
    if (rig[i].name == parent) parentIndex = int(i);
  rig.push_back({name, parentIndex, p});
}

void AddArm(std::vector<RigBone>& rig, float s) {
  const std::string side = s > 0 ? "Left" : "Right";
  const std::string b = "DanceBiped_" + side;
  const Vector3 d = ArmDirection(s);
  const Vector3 fwd{0, 0, 1};
  const Vector3 shoulder{s * 0.25f, 12.5f, 0};
  // The shoulder root lies on the far side of the spine: the body page's
  // shoulder width scales that root, and the shoulder, with the arm that
  // hangs on it, then moves out or in by a visible amount.
  const Vector3 shoulderRoot{-s * 1.0f, 12.5f, 0};
  const Vector3 armRoot{s * 1.35f, 12.45f, 0};
  const Vector3 elbow = armRoot + d * 2.3f;
  const Vector3 wrist = elbow + d * 2.1f;
  Add(rig, b + "ShoulderRoot", "DanceBiped_Lumbar4", shoulderRoot);
  Add(rig, b + "Shoulder", b + "ShoulderRoot", shoulder);
  Add(rig, b + "ArmRoot", b + "Shoulder", armRoot);
  Add(rig, b + "Arm", b + "ArmRoot", armRoot);
  Add(rig, b + "ForeArm", b + "Arm", elbow);
  Add(rig, b + "HandRoot", b + "ForeArm", wrist);
  Add(rig, b + "Hand", b + "HandRoot", wrist);
  // A mitten hand: the four fingers move together on the middle finger's
  // joints, the thumb on its own.
  Add(rig, b + "Middle1", b + "Hand", wrist + d * 0.75f);
  Add(rig, b + "Middle2", b + "Middle1", wrist + d * 1.15f);
  Add(rig, b + "Thumb1", b + "Hand", wrist + d * 0.2f + fwd * 0.3f);
  Add(rig, b + "Thumb2", b + "Thumb1", wrist + d * 0.45f + fwd * 0.55f);
}

void AddLeg(std::vector<RigBone>& rig, float s) {
  const std::string side = s > 0 ? "Left" : "Right";
  const std::string b = "DanceBiped_" + side;
  const float x = s * 0.85f;
  Add(rig, b + "LegRoot", "DanceBiped_Hip", {x, 8.5f, 0});
  Add(rig, b + "UpLeg", b + "LegRoot", {x, 8.5f, 0});
  Add(rig, b + "Leg1", b + "UpLeg", {x, 4.6f, 0.05f});
  Add(rig, b + "FootRoot", b + "Leg1", {x, 0.85f, 0});
  // The two sides' foot bones are spelled differently in the rig's naming.
  const std::string foot = s > 0 ? b + "FootBone" : b + "FootBone1";
  Add(rig, foot, b + "FootRoot", {x, 0.85f, 0});
  Add(rig, b + "Toe", foot, {x, 0.2f, 1.25f});
}

std::vector<RigBone> BuildRig() {
  std::vector<RigBone> rig;
  Add(rig, "DanceBiped_GlobalSRT", "", {0, 0, 0});
  Add(rig, "DanceBiped_COG", "DanceBiped_GlobalSRT", {0, 8.9f, 0});
  Add(rig, "DanceBiped_SpineRoot", "DanceBiped_COG", {0, 9.2f, 0});
  Add(rig, "DanceBiped_Lumbar1", "DanceBiped_SpineRoot", {0, 9.7f, 0});
  Add(rig, "DanceBiped_Lumbar2", "DanceBiped_Lumbar1", {0, 10.4f, 0});
  Add(rig, "DanceBiped_Lumbar3", "DanceBiped_Lumbar2", {0, 11.1f, 0});
  Add(rig, "DanceBiped_Lumbar4", "DanceBiped_Lumbar3", {0, 11.8f, 0});
  Add(rig, "DanceBiped_HeadRoot", "DanceBiped_Lumbar4", {0, 12.9f, 0});
  // The neck: the neck bone carries its skin, and the head bone, at the same
  // base, carries the head effector at the neck's top, where the head sits.
  // The body page's neck length scales both: the neck bone stretches the
  // skin, and the head bone's scale, which the plain effector takes from it
  // (a shaped bone keeps its parent's rotation and place but not its scale),
  // lifts the effector and the head with it, so the neck grows and shrinks
  // under the head.
  Add(rig, "DanceBiped_Neck", "DanceBiped_HeadRoot", {0, 12.9f, 0});
  Add(rig, "DanceBiped_Head", "DanceBiped_Neck", {0, 12.9f, 0});
  Add(rig, "DanceBiped_HeadEffector", "DanceBiped_Head", {0, 13.5f, 0});
  // The head itself hangs on the head-end root, at the head's base: the body
  // page's head size scales that root, so the head, its face and its hair
  // grow from the neck and the head end at the crown rises with them.
  Add(rig, "DanceBiped_HeadEndRoot", "DanceBiped_HeadEffector", {0, 13.5f, 0});
  Add(rig, "DanceBiped_HeadEnd", "DanceBiped_HeadEndRoot", {0, 15.6f, 0});
  Add(rig, "DanceBiped_kao_spot_Root", "DanceBiped_HeadEndRoot", {0, 14.3f, 1.1f});
  // The two hair bones of the ponytail, driven by bone physics, never by motions.
  Add(rig, "Hair_Back1", "DanceBiped_HeadEndRoot", {0, 14.9f, -1.3f});
  Add(rig, "Hair_Back2", "Hair_Back1", {0, 13.6f, -1.55f});
  AddArm(rig, +1);
  AddArm(rig, -1);
  Add(rig, "DanceBiped_Hip", "DanceBiped_COG", {0, 8.9f, 0});
  AddLeg(rig, +1);
  AddLeg(rig, -1);
  return rig;
}

}  // namespace

Vector3 ArmDirection(float side) {
  const float a = d3dx::ToRadian(kArmDropDegrees);
  return {side * std::cos(a), -std::sin(a), 0};
}

const std::vector<RigBone>& DancerRig() {
  static const std::vector<RigBone> rig = BuildRig();
  return rig;
}

int RigBoneIndex(const std::string& name) {
  const auto& rig = DancerRig();
  for (size_t i = 0; i < rig.size(); ++i)
    if (rig[i].name == name) return int(i);
  return -1;
}

int BoneOf(const std::string& name) {
  const int i = RigBoneIndex(name);
  if (i < 0) {
    std::fprintf(stderr, "mkdata: the dancer has no bone %s\n", name.c_str());
    std::abort();
  }
  return i;
}

int HeadBone() { return BoneOf("DanceBiped_HeadEndRoot"); }

Vector3 RigLocalOffset(int bone) {
  const auto& rig = DancerRig();
  const RigBone& b = rig[size_t(bone)];
  return b.parent < 0 ? b.position : b.position - rig[size_t(b.parent)].position;
}

std::vector<int> MotionBones() {
  const auto& rig = DancerRig();
  std::vector<int> bones;
  for (size_t i = 0; i < rig.size(); ++i)
    if (rig[i].name.rfind("DanceBiped_", 0) == 0 && rig[i].name != "DanceBiped_GlobalSRT") bones.push_back(int(i));
  return bones;
}

std::string MirrorBoneName(const std::string& name) {
  std::string out = name;
  const auto swap = [&](const std::string& from, const std::string& to) {
    const size_t at = name.find(from);
    if (at == std::string::npos) return false;
    out = name.substr(0, at) + to + name.substr(at + from.size());
    return true;
  };
  if (swap("Left", "Right")) {
    if (out == "DanceBiped_RightFootBone") out = "DanceBiped_RightFootBone1";
    return out;
  }
  if (swap("Right", "Left")) {
    if (out == "DanceBiped_LeftFootBone1") out = "DanceBiped_LeftFootBone";
    return out;
  }
  return out;
}

}  // namespace mkdata
