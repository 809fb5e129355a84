#pragma once
// Dance poses of the sample dancer and their sampling into DXANM motions.
// A pose holds one rotation per rig bone (relative to the bind pose, in the
// bone's own frame) and an offset of the centre of gravity. Motions are key
// poses at beat times; between them every bone eases in and out (smoothstep
// on the slerp), sampled at 30 keys a second.
#include <string>
#include <vector>

#include "engine/model/mesh/anim/dxanm_file.h"
#include "platform/math/math.h"

namespace mkdata {

struct Pose {
  std::vector<d3dx::Quaternion> rotation;  // one per rig bone
  d3dx::Vector3 cogOffset;  // design units, like the rig
};

// Directions in the dancer's frame.
inline constexpr d3dx::Vector3 kUp{0, 1, 0}, kDown{0, -1, 0}, kForward{0, 0, 1}, kBack{0, 0, -1},
    kLeft{1, 0, 0}, kRight{-1, 0, 0};

// The bind pose: every rotation the identity, no offset.
Pose BindPose();
// Relaxed standing: arms lowered from the A-pose, elbows bent by
// `elbowDegrees`, fingers soft; the ground every dance pose starts from.
Pose RelaxedPose(float elbowDegrees = 12);

// Adds to a bone's rotation the turn that takes direction `from` towards `to`
// by `degrees` (about their common perpendicular), after what it already has.
void Turn(Pose& pose, const std::string& bone, d3dx::Vector3 from, d3dx::Vector3 to, float degrees);

// Building blocks the dances are written with. side: +1 left, -1 right.
void Bounce(Pose& p, float depth);                 // knees bend, the body sinks
void LiftLeg(Pose& p, float side, float thighDegrees, float kneeDegrees);
void SideLeg(Pose& p, float side, float degrees);  // leg opens sideways
void ArmPose(Pose& p, float side, float raiseDegrees, float forwardDegrees, float elbowDegrees);
// Turns a raised-forward arm in towards the body's centre line.
void ArmIn(Pose& p, float side, float degrees);
void Lean(Pose& p, float sideDegrees, float forwardDegrees, float twistDegrees);
void HeadPose(Pose& p, float nodDegrees, float turnDegrees, float tiltDegrees);
void Grip(Pose& p, float side, float fingerDegrees, float thumbDegrees);

// The pose seen in a mirror: left and right bones swapped and reflected.
Pose MirrorPose(const Pose& p);

struct KeyPose {
  float time;  // seconds
  Pose pose;
};

// Samples a motion into DXANM data: 4800 ticks a second, keys every 1/30 s,
// the bones given (all rig bones except the physics hair when empty), and the
// trailer: displacement of "DanceBiped_COG", "DanceBiped_LeftToe" and
// "DanceBiped_RightToe" over the whole motion, the motion length value and
// eight sample records spread over the motion.
DxanmMotion SampleMotion(const std::vector<KeyPose>& keys, const std::vector<std::string>& bones = {});

// World positions of the bones at a pose in scene units (forward kinematics
// over the rig with the local matrices a keyframed set builds).
std::vector<d3dx::Vector3> PoseBonePositions(const Pose& p);

}  // namespace mkdata
