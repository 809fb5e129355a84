#pragma once
// The sample dancer's skeleton: one table of bones with their parents and
// bind-pose positions, shared by every part model and every motion. The bind
// pose is an A-pose (arms 40 degrees below the horizontal) facing +Z, with +Y
// up and the character's left on +X. Every bone frame has an identity
// rotation in the bind pose, so a bone's local bind matrix is a pure
// translation from its parent.
//
// Shapes and bones are laid out in design units (the dancer is 15.6 of them
// tall); files store scene units, kSceneScale times larger, so that the
// finished dancer is about 18.4 units tall with the eyes near 16.8: the whole
// figure fits the character editor's camera (centred at height 7.5, 30 away)
// and the face fills the face preview's camera (at height 17.5, 5.5 away).
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace mkdata {

inline constexpr float kSceneScale = 1.18f;
inline d3dx::Vector3 ToScene(d3dx::Vector3 design) { return design * kSceneScale; }

struct RigBone {
  std::string name;
  int parent;               // index in the table, -1 for the root
  d3dx::Vector3 position;   // bind-pose position in model space
};

// The dancer's bones, parents before children.
const std::vector<RigBone>& DancerRig();
// Index of a bone by exact name, -1 when absent.
int RigBoneIndex(const std::string& name);
// Index of a bone by exact name; aborts on a name the table lacks (a
// programming error in a generator).
int BoneOf(const std::string& name);
// The bone the head, and the face, hair and accessories on it, hang on.
int HeadBone();
// Bind position of a bone relative to its parent (the frame's translation).
d3dx::Vector3 RigLocalOffset(int bone);
// The bones the dancer's motions animate, in rig order: the biped's bones
// but its global frame; the hair that bone physics swings is not among them.
std::vector<int> MotionBones();
// The name of the bone on the other side ("Left" and "Right" swapped); the
// name itself for a centre bone.
std::string MirrorBoneName(const std::string& name);

// Unit direction of the arm of a side (+1 left, -1 right) in the bind pose.
d3dx::Vector3 ArmDirection(float side);

}  // namespace mkdata
