/*
 * Keeps the bone and pose names as constant string tables and hands them out as spans, so callers
 * read them without copying or freeing anything. The lower body, the two hands and the poses are
 * fixed arrays returned as they stand, while the whole-body table is joined together once, on the
 * first request, from the hand tables, most of the lower body and pieces that serve it alone. An
 * edit to one of those shared tables therefore changes the body table too and can shift the
 * positions after it. The hand and body spans count their closing null in their size; the
 * lower-body and pose spans have no null and must be walked by size.
 */
#include "korvel/timeline/scene/bone_names.h"

#include <array>
#include <cstring>

namespace korvel::timeline {

namespace {

// Order matters here: BuildBody skips the first three entries by position, so a name inserted
// before "DanceBiped_Hip" needs kLowerBodyInBodyFrom moved along with it.
constexpr std::array<const char*, 54> kLowerBody = {
    "DanceBiped_COG", "DanceBiped_SpineRoot",
    // One name, not two: the rig's files carry it this way.
    "DanceBiped_SpineEffectorDanceBiped_Lumbar1", "DanceBiped_Hip", "DanceBiped_SpineStart",
    "DanceBiped_LeftLegRoot", "DanceBiped_LeftUpLeg", "DanceBiped_LeftUpLegRoll", "DanceBiped_LeftLeg1",
    "DanceBiped_LeftLeg2", "DanceBiped_LeftLegRoll", "DanceBiped_LeftLegEffector", "DanceBiped_LeftFootRoot",
    "DanceBiped_LeftFootBone", "DanceBiped_LeftToe", "DanceBiped_LeftFootEffector", "DanceBiped_LlegUpV",
    "DanceBiped_RightLegRoot", "DanceBiped_RightUpLeg", "DanceBiped_RightUpLegRoll", "DanceBiped_RightLeg1",
    "DanceBiped_RightLeg2", "DanceBiped_RightLegRoll", "DanceBiped_RightLegEffector", "DanceBiped_RightFootRoot",
    "DanceBiped_RightFootBone1", "DanceBiped_RightToe", "DanceBiped_RightFootEffector", "DanceBiped_RlegUpV",
    "DanceBiped_LeftFoot", "DanceBiped_LPivotBase", "DanceBiped_LFootGuide1", "DanceBiped_LFootGuide2",
    "DanceBiped_LFootGuide3", "DanceBiped_LFootBind1", "DanceBiped_LToeOffset1", "DanceBiped_LFootBind2",
    "DanceBiped_LFootUpV2", "DanceBiped_LPlacePivot", "DanceBiped_LPivotRight", "DanceBiped_LPivotLeft",
    "DanceBiped_LFootUpV1", "DanceBiped_RightFoot", "DanceBiped_RPivotBase", "DanceBiped_RFootGuide1",
    "DanceBiped_RFootGuide2", "DanceBiped_RFootGuide3", "DanceBiped_RFootBind1", "DanceBiped_RToeOffset1",
    "DanceBiped_RFootBind2", "DanceBiped_RFootUpV2", "DanceBiped_RPlacePivot", "DanceBiped_RPivotRight",
    "DanceBiped_RPivotLeft"};
// The body table repeats the lower body from the hip on, and ends with this one.
constexpr size_t kLowerBodyInBodyFrom = 3;
// Kept apart because the lower-body table must not contain it; BuildBody adds it as name 157, at
// index 156.
constexpr const char* kBodyOnlyFootName = "DanceBiped_RFootUpV1";

// The names are not a mirror of the right hand's: this table has "DanceBiped_LMiddleEffector"
// where the other has "DanceBiped_RightMiddleEffector", so one side can't be derived from the
// other by swapping words.
constexpr std::array<const char*, 31> kLeftHand = {
    "DanceBiped_LeftHandRoot", "DanceBiped_LeftHand",
    "DanceBiped_LeftPinkyRoot", "DanceBiped_LeftPinky1", "DanceBiped_LeftPinky2", "DanceBiped_LeftPinky3",
    "DanceBiped_LeftPinkyEffector",
    "DanceBiped_LeftRingRoot", "DanceBiped_LeftRing1", "DanceBiped_LeftRing2", "DanceBiped_LeftRing3",
    "DanceBiped_LeftRingEffector",
    "DanceBiped_LeftMiddleRoot", "DanceBiped_LeftMiddle1", "DanceBiped_LeftMiddle2", "DanceBiped_LeftMiddle3",
    "DanceBiped_LMiddleEffector",
    "DanceBiped_LeftIndexRoot", "DanceBiped_LeftIndex1", "DanceBiped_LeftIndex2", "DanceBiped_LeftIndex3",
    "DanceBiped_LIndexEffector",
    "DanceBiped_LeftThumbRoot", "DanceBiped_LeftThumb1", "DanceBiped_LeftThumb2", "DanceBiped_LeftThumb3",
    "DanceBiped_LeftThumbEffector",
    "DanceBiped_LeftHand_Rig", "DanceBiped_LeftiThumb_Rig", "DanceBiped_LeftHandEffector", nullptr};

constexpr std::array<const char*, 31> kRightHand = {
    "DanceBiped_RightHandRoot", "DanceBiped_RightHand",
    "DanceBiped_RightPinkyRoot", "DanceBiped_RightPinky1", "DanceBiped_RightPinky2", "DanceBiped_RightPinky3",
    "DanceBiped_RightPinkyEffector",
    "DanceBiped_RightRingRoot", "DanceBiped_RightRing1", "DanceBiped_RightRing2", "DanceBiped_RightRing3",
    "DanceBiped_RightRingEffector",
    "DanceBiped_RightMiddleRoot", "DanceBiped_RightMiddle1", "DanceBiped_RightMiddle2", "DanceBiped_RightMiddle3",
    "DanceBiped_RightMiddleEffector",
    "DanceBiped_RightIndexRoot", "DanceBiped_RightIndex1", "DanceBiped_RightIndex2", "DanceBiped_RightIndex3",
    "DanceBiped_RightIndexEffector",
    "DanceBiped_RightThumbRoot", "DanceBiped_RightThumb1", "DanceBiped_RightThumb2", "DanceBiped_RightThumb3",
    "DanceBiped_RightThumbEffector",
    "DanceBiped_RightHand_Rig", "DanceBiped_RightThumb_Rig", "DanceBiped_RightHandEffector", nullptr};
// The body table takes the right hand without its rig name.
constexpr const char* kRightHandRigName = "DanceBiped_RightHand_Rig";

constexpr const char* kBodyHead[] = {
    "DanceBiped_GlobalSRT", "DanceBiped_COG", "DanceBiped_SpineRoot", "DanceBiped_Lumbar1", "DanceBiped_Lumbar2",
    "DanceBiped_Lumbar3", "DanceBiped_Lumbar4", "DanceBiped_SpineEffector",
    "DanceBiped_RightShoulderRoot", "DanceBiped_RightShoulder", "DanceBiped_RightShoulderEffector",
    "DanceBiped_RightArmRoot", "DanceBiped_RightArm", "DanceBiped_RightArmRoll", "DanceBiped_RightForeArm",
    "DanceBiped_RightForeRoll"};
constexpr const char* kBodyAfterRightHand[] = {
    "DanceBiped_RightArmEffector", "DanceBiped_RightrmUpV1",
    "DanceBiped_HeadRoot", "DanceBiped_Neck", "DanceBiped_Head", "DanceBiped_HeadEffector", "DanceBiped_HeadEndRoot",
    "DanceBiped_HeadEnd", "DanceBiped_HeadEndEffector", "DanceBiped_kao_spot_Root", "DanceBiped_kao_spot",
    "DanceBiped_LeftShoulderRoot", "DanceBiped_LeftShoulder", "DanceBiped_LeftShoulderEffector",
    "DanceBiped_LeftArmRoot", "DanceBiped_LeftArm", "DanceBiped_LeftArmRoll", "DanceBiped_LeftForeArm",
    "DanceBiped_LeftForeArmRoll"};
constexpr const char* kBodyAfterLeftHand[] = {
    "DanceBiped_LeftArmEffector",
    "DanceBiped_LeftBustRoot1", "DanceBiped_LeftBust9", "DanceBiped_LeftBust10", "DanceBiped_LeftBust11",
    "DanceBiped_LeftBustEffct1", "DanceBiped_RightBustRoot1", "DanceBiped_RightBust9", "DanceBiped_RightBust10",
    "DanceBiped_RightBust11", "DanceBiped_RightBustEffct1"};

using BodyTable = std::array<const char*, 158>;

// Joins the pieces in a fixed order. The names add up as 16 head, 29 right hand, 19 after it, 30
// left hand, 11 after it, 51 lower body and 1 foot name, 157 in all. A name added to any piece
// used here needs the size in BodyTable raised by one, since the writes are not bounds-checked.
BodyTable BuildBody() {
  // The empty braces set each slot to null, which is what leaves a terminator behind the last
  // name.
  BodyTable body{};
  size_t n = 0;
  auto add = [&](const char* name) {
    // Drops the null that closes each hand table; copied, it would end the body table early for
    // code that stops at the first null.
    if (name) body[n++] = name;
  };
  for (const char* name : kBodyHead) add(name);
  // The null test comes first because strcmp must not be given a null pointer; the null then goes
  // to add, which ignores it.
  for (const char* name : kRightHand)
    if (!name || std::strcmp(name, kRightHandRigName) != 0) add(name);
  for (const char* name : kBodyAfterRightHand) add(name);
  for (const char* name : kLeftHand) add(name);
  for (const char* name : kBodyAfterLeftHand) add(name);
  // Starts at index 3, "DanceBiped_Hip": the centre of gravity and spine root are already in
  // kBodyHead, and the joined spine name stays out of the body table.
  for (size_t i = kLowerBodyInBodyFrom; i < kLowerBody.size(); ++i) add(kLowerBody[i]);
  add(kBodyOnlyFootName);
  return body;  // the last slot stays null
}

// Positions and pose numbers part ways after the gap: index 11 is "intL_04", but index 12 is
// "intL_06" and index 15 "intL_09".
constexpr std::array<const char*, 16> kTransitionPoses = {
    "intR_01", "intR_02", "intR_03", "intR_04", "intR_05", "intR_06", "intR_07", "intR_08",
    "intL_01", "intL_02", "intL_03", "intL_04", "intL_06", "intL_07", "intL_08", "intL_09"};

constexpr const char* kReferenceBones[] = {"DanceBiped_COG", "DanceBiped_LeftToe", "DanceBiped_RightToe"};

}  // namespace

std::span<const char* const> LowerBodyBoneNames() { return kLowerBody; }

std::span<const char* const> BodyBoneNames() {
  // Built on the first call and kept until the program ends, so the returned span stays valid; the
  // language makes this first initialisation safe when several threads arrive at once.
  static const BodyTable body = BuildBody();
  return body;
}

std::span<const char* const> LeftHandBoneNames() { return kLeftHand; }
std::span<const char* const> RightHandBoneNames() { return kRightHand; }
std::span<const char* const> TransitionPoseNames() { return kTransitionPoses; }

// The lower bound is tested before the index is used, so -1 gives null, as does 16.
const char* GetTransitionToName(int i) {
  return i >= 0 && i < static_cast<int>(kTransitionPoses.size()) ? kTransitionPoses[i] : nullptr;
}

// Both ends of a transition draw on the same table, so an index means the same pose on either
// side.
const char* GetTransitionFromName(int i) { return GetTransitionToName(i); }

// An out-of-range type keeps whatever the string held before, so a caller that reuses one string
// must clear it first to notice that no bone was found.
void GetReferenceBoneName(int type, std::string& out) {
  if (type >= 0 && type < static_cast<int>(std::size(kReferenceBones))) out = kReferenceBones[type];
}

}  // namespace korvel::timeline
