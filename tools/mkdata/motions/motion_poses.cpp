#include "tools/mkdata/motions/motion_poses.h"

#include <algorithm>
#include <cmath>

#include "platform/d3dx/anim_set.h"
#include "tools/mkdata/dancers/dancer_rig.h"
#include "tools/mkdata/shapes/shape_math.h"

namespace mkdata {

namespace {

using d3dx::Matrix;
using d3dx::Quaternion;
using d3dx::Vector3;

constexpr double kTicksPerSecond = 4800;
constexpr float kKeysPerSecond = 30;
constexpr float kTickUnit = 4800;  // the motion length value is in these units
const char* const kTrailerFrames[3] = {"DanceBiped_COG", "DanceBiped_LeftToe", "DanceBiped_RightToe"};

Quaternion Identity() { return {0, 0, 0, 1}; }

std::string Side(float s) { return s > 0 ? "DanceBiped_Left" : "DanceBiped_Right"; }

Pose Interpolate(const Pose& a, const Pose& b, float s) {
  Pose out = a;
  for (size_t i = 0; i < a.rotation.size(); ++i) d3dx::QuaternionSlerp(&out.rotation[i], &a.rotation[i], &b.rotation[i], s);
  out.cogOffset = a.cogOffset + (b.cogOffset - a.cogOffset) * s;
  return out;
}

Pose PoseAt(const std::vector<KeyPose>& keys, float t) {
  if (t <= keys.front().time) return keys.front().pose;
  for (size_t i = 0; i + 1 < keys.size(); ++i)
    if (t <= keys[i + 1].time)
      return Interpolate(keys[i].pose, keys[i + 1].pose,
                         SmoothStep((t - keys[i].time) / (keys[i + 1].time - keys[i].time)));
  return keys.back().pose;
}

Vector3 LocalTranslation(const Pose& p, int bone) {
  Vector3 t = RigLocalOffset(bone);
  if (DancerRig()[size_t(bone)].name == "DanceBiped_COG") t += p.cogOffset;
  return t;
}

}  // namespace

Pose BindPose() {
  Pose p;
  p.rotation.assign(DancerRig().size(), Identity());
  return p;
}

void Turn(Pose& p, const std::string& bone, Vector3 from, Vector3 to, float degrees) {
  const int b = BoneOf(bone);
  from = Normalized(from);
  to = Normalized(to);
  Vector3 axis;
  d3dx::Vec3Cross(&axis, &from, &to);
  if (d3dx::Vec3Length(&axis) < 1e-6f) return;
  axis = Normalized(axis);
  // Find the axis sense that really turns `from` towards `to` under the set's
  // matrix convention, then turn by the (possibly negative) angle.
  Quaternion q;
  d3dx::QuaternionRotationAxis(&q, &axis, d3dx::ToRadian(10));
  Matrix m;
  d3dx::MatrixRotationQuaternion(&m, &q);
  Vector3 moved;
  d3dx::Vec3TransformNormal(&moved, &from, &m);
  if (d3dx::Vec3Dot(&moved, &to) < d3dx::Vec3Dot(&from, &to)) axis = -axis;
  d3dx::QuaternionRotationAxis(&q, &axis, d3dx::ToRadian(degrees));
  p.rotation[size_t(b)] = p.rotation[size_t(b)] * q;
}

Pose RelaxedPose(float elbowDegrees) {
  Pose p = BindPose();
  for (float s : {1.0f, -1.0f}) ArmPose(p, s, 0, 0, elbowDegrees);
  for (float s : {1.0f, -1.0f}) Grip(p, s, 12, 8);
  return p;
}

void Bounce(Pose& p, float depth) {
  // Thigh forward, shin back by twice as much, the foot back to level: the
  // knee bends over the toes while the feet stay on the floor.
  const float a = depth * 14;
  // Thigh and shin are about 7.65 units together.
  p.cogOffset.y -= 7.65f * (1 - std::cos(d3dx::ToRadian(a)));
  for (float s : {1.0f, -1.0f}) {
    Turn(p, Side(s) + "UpLeg", kDown, kForward, a);
    Turn(p, Side(s) + "Leg1", kDown, kBack, 2 * a);
    Turn(p, Side(s) + (s > 0 ? "FootBone" : "FootBone1"), kDown, kForward, a);
  }
}

void LiftLeg(Pose& p, float side, float thigh, float knee) {
  Turn(p, Side(side) + "UpLeg", kDown, kForward, thigh);
  Turn(p, Side(side) + "Leg1", kDown, kBack, knee);
  Turn(p, Side(side) + (side > 0 ? "FootBone" : "FootBone1"), kForward, kDown, 10);
}

void SideLeg(Pose& p, float side, float degrees) {
  Turn(p, Side(side) + "UpLeg", kDown, side > 0 ? kLeft : kRight, degrees);
  Turn(p, Side(side) + (side > 0 ? "FootBone" : "FootBone1"), kDown, side > 0 ? kRight : kLeft, degrees * 0.7f);
}

void ArmPose(Pose& p, float side, float raise, float forward, float elbow) {
  // From the A-pose: -30 degrees of raise lets the arm hang; positive raises it sideways.
  const Vector3 d = ArmDirection(side);
  const Vector3 out = side > 0 ? kLeft : kRight;
  Turn(p, Side(side) + "Arm", d, kDown, 30);
  Turn(p, Side(side) + "Arm", kDown, out, raise);
  Turn(p, Side(side) + "Arm", kDown, kForward, forward);
  Turn(p, Side(side) + "ForeArm", d, kForward, elbow);
  Turn(p, Side(side) + "Shoulder", out, kUp, std::max(0.0f, raise - 60) * 0.2f);
}

void ArmIn(Pose& p, float side, float degrees) {
  Turn(p, Side(side) + "Arm", kForward, side > 0 ? kRight : kLeft, degrees);
}

void Lean(Pose& p, float side, float forward, float twist) {
  const char* spine[] = {"DanceBiped_Lumbar1", "DanceBiped_Lumbar2", "DanceBiped_Lumbar3", "DanceBiped_Lumbar4"};
  for (const char* b : spine) {
    Turn(p, b, kUp, kLeft, side / 4);
    Turn(p, b, kUp, kForward, forward / 4);
    Turn(p, b, kForward, kLeft, twist / 4);
  }
}

// The head turns on the effector at the neck's top (the head bone below it
// only carries the neck's length, dancer_rig.cpp).
void HeadPose(Pose& p, float nod, float turn, float tilt) {
  Turn(p, "DanceBiped_Neck", kUp, kForward, nod * 0.4f);
  Turn(p, "DanceBiped_HeadEffector", kUp, kForward, nod * 0.6f);
  Turn(p, "DanceBiped_HeadEffector", kForward, kLeft, turn);
  Turn(p, "DanceBiped_HeadEffector", kUp, kLeft, tilt);
}

void Grip(Pose& p, float side, float fingers, float thumb) {
  const Vector3 d = ArmDirection(side);
  Vector3 palm;
  d3dx::Vec3Cross(&palm, &d, &kForward);
  palm = Normalized(palm) * side;  // towards the palm side of either hand
  Turn(p, Side(side) + "Middle1", d, palm, fingers);
  Turn(p, Side(side) + "Middle2", d, palm, fingers * 1.1f);
  Turn(p, Side(side) + "Thumb1", kForward, palm, thumb);
  Turn(p, Side(side) + "Thumb2", kForward, palm, thumb * 0.8f);
}

Pose MirrorPose(const Pose& p) {
  Pose out = p;
  const auto& rig = DancerRig();
  for (size_t i = 0; i < rig.size(); ++i) {
    const Quaternion q = p.rotation[i];
    out.rotation[size_t(BoneOf(MirrorBoneName(rig[i].name)))] = {q.x, -q.y, -q.z, q.w};
  }
  out.cogOffset.x = -p.cogOffset.x;
  return out;
}

std::vector<Vector3> PoseBonePositions(const Pose& p) {
  const auto& rig = DancerRig();
  std::vector<Matrix> world(rig.size());
  std::vector<Vector3> out(rig.size());
  const Vector3 one{1, 1, 1};
  for (size_t i = 0; i < rig.size(); ++i) {
    const Vector3 t = LocalTranslation(p, int(i));
    Matrix local;
    d3dx::MatrixFromSRT(&local, &one, &p.rotation[i], &t);
    world[i] = rig[i].parent < 0 ? local : local * world[size_t(rig[i].parent)];
    out[i] = ToScene({world[i]._41, world[i]._42, world[i]._43});
  }
  return out;
}

DxanmMotion SampleMotion(const std::vector<KeyPose>& keys, const std::vector<std::string>& boneNames) {
  const auto& rig = DancerRig();
  std::vector<int> bones = boneNames.empty() ? MotionBones() : std::vector<int>{};
  for (const std::string& n : boneNames) bones.push_back(BoneOf(n));
  const float length = keys.back().time;
  const int samples = std::max(1, int(std::lround(length * kKeysPerSecond)));
  std::vector<Pose> poses;
  for (int k = 0; k <= samples; ++k) poses.push_back(PoseAt(keys, length * float(k) / float(samples)));
  auto tick = [&](int k) { return float(double(length) * k / samples * kTicksPerSecond); };

  DxanmMotion m;
  m.ticksPerSecond = kTicksPerSecond;
  m.callbackKeyCount = 0;
  for (int b : bones) {
    DxanmBone bone;
    bone.name = rig[size_t(b)].name;
    bone.scale.push_back({0, {1, 1, 1}});
    // A bone that never turns keeps one key; the others a key per sample.
    bool moves = false;
    for (const Pose& p : poses) {
      const Quaternion q = p.rotation[size_t(b)], q0 = poses[0].rotation[size_t(b)];
      if (std::fabs(q.x - q0.x) + std::fabs(q.y - q0.y) + std::fabs(q.z - q0.z) + std::fabs(q.w - q0.w) > 1e-6f)
        moves = true;
    }
    for (int k = 0; k <= (moves ? samples : 0); ++k) bone.rotation.push_back({tick(k), poses[size_t(k)].rotation[size_t(b)]});
    const bool isCog = bone.name == "DanceBiped_COG";
    for (int k = 0; k <= (isCog ? samples : 0); ++k)
      bone.translation.push_back({tick(k), ToScene(LocalTranslation(poses[size_t(k)], b))});
    // Every bone ends on the motion's last tick, so the set's period is the motion's length.
    if (!moves) bone.rotation.push_back({tick(samples), poses.back().rotation[size_t(b)]});
    m.bones.push_back(std::move(bone));
  }

  // The trailer, measured as the writer of these files does: positions of the
  // three frames at the start and after the whole motion.
  int frames[3];
  for (int i = 0; i < 3; ++i) frames[i] = BoneOf(kTrailerFrames[i]);
  const std::vector<Vector3> start = PoseBonePositions(poses.front()), end = PoseBonePositions(poses.back());
  for (int i = 0; i < 3; ++i) {
    const Vector3 d = end[size_t(frames[i])] - start[size_t(frames[i])];
    m.displacement[i * 3 + 0] = d.x;
    m.displacement[i * 3 + 1] = d.y;
    m.displacement[i * 3 + 2] = d.z;
  }
  m.length = (tick(samples) - 1.0f) / kTickUnit;
  m.hasSamples = true;
  for (int s = 0; s < 8; ++s) {
    // Sample values count 1/48 s steps.
    const int v = int(std::lround(length * 48.0f * float(s) / 8.0f));
    m.samples[s].value = v;
    const std::vector<Vector3> at = PoseBonePositions(PoseAt(keys, float(v) * kDxanmSampleStep));
    for (int i = 0; i < 3; ++i) {
      m.samples[s].positions[i * 3 + 0] = at[size_t(frames[i])].x;
      m.samples[s].positions[i * 3 + 1] = at[size_t(frames[i])].y;
      m.samples[s].positions[i * 3 + 2] = at[size_t(frames[i])].z;
    }
  }
  return m;
}

}  // namespace mkdata
