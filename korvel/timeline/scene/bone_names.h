#pragma once
// The process-wide bone-name tables of the dance rig that the motion code
// uses, the names of the transition poses, and the reference bone of a dance
// item. The tables are constant; a table whose length is one more than its
// names ends with a null slot, as the code that walks them expects.
#include <span>
#include <string>

namespace korvel::timeline {

// 54 names: the hips and legs with the foot rig (no "DanceBiped_RFootUpV1").
std::span<const char* const> LowerBodyBoneNames();
// 158 slots: 157 names of the whole body, then a null.
std::span<const char* const> BodyBoneNames();
// 31 slots each: 30 names of one hand, then a null.
std::span<const char* const> LeftHandBoneNames();
std::span<const char* const> RightHandBoneNames();
// 16 pose names: "intR_01" to "intR_08", then the eight left ones (no "intL_05").
std::span<const char* const> TransitionPoseNames();

// Entry i of TransitionPoseNames; null for an index outside 0..15. A
// transition motion is named "<from>_to_<to>.anm" from the two.
const char* GetTransitionToName(int i);
const char* GetTransitionFromName(int i);

// The bone a dance item is placed by: 0 the centre of gravity, 1 the left toe,
// 2 the right toe. Any other type leaves out unchanged.
void GetReferenceBoneName(int type, std::string& out);

}  // namespace korvel::timeline
