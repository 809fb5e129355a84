// The ground offsets of CharacterMotion: the idle base of each character and
// the six offsets of every dance record, measured by posing the body off
// screen at the record's entry and exit motion times.
#include <algorithm>
#include <cstddef>

#include "korvel/timeline/scene/character_motion.h"
#include "korvel/timeline/scene/motion_time.h"
#include "platform/os/crit_sec.h"

namespace korvel::timeline {
namespace {

// The COG bone serves two ends: its x and z give the horizontal place of the body, and it is the
// fallback of ReferenceBone below.
constexpr const char* kCogBone = "DanceBiped_COG";
constexpr const char* kLeftToeBone = "DanceBiped_LeftToe";
constexpr const char* kRightToeBone = "DanceBiped_RightToe";
constexpr int kCogKind = 0;
constexpr int kLeftToeKind = 1;

// The kinds come from a two-bit field of a record's line bits, so 0 to 3 can arrive here; 0 and 3
// both give the COG.
const char* ReferenceBone(int kind) {
  switch (kind) {
    case 1: return kLeftToeBone;
    case 2: return kRightToeBone;
    default: return kCogBone;
  }
}

}  // namespace

// An index out of range gives the zero vector, which is also what a character slot that is not in
// use holds, so zero does not tell the two apart.
d3dx::Vector3 CharacterMotion::IdleBase(int c) const {
  return c >= 0 && c < kMotionCharacters ? m_idleBase[static_cast<std::size_t>(c)] : d3dx::Vector3{};
}

// Pitch and roll are set to zero along with the new yaw. The index is not checked here, so callers
// must have done it.
void CharacterMotion::TurnBody(int c, double yaw) {
  m_pose.SetRotation(kCharacterBodySlots[c], {0, static_cast<float>(yaw), 0});
}

// Bone positions are read in world space and turn with the body, so the body has to face as it
// will at that frame before a pose is measured.
void CharacterMotion::TurnToFrame(int c, int frame) {
  TurnBody(c, GetCharacterDirectionInterpolatedAt(c, frame * m_time.TicksPerFrame()));
}

// The idle motion posed once on track 0 and its COG and left-toe height
// kept as the idle base; the sets are gone again afterwards.
void CharacterMotion::PoseIdleBase(int c) {
  // Takes no lock of its own: both callers hold the character's lock and have already put the body
  // back at its initial place and yaw, which the base is measured from.
  const int body = kCharacterBodySlots[c];
  const MotionImage idle = m_pose.ReadMotion(kIdleMotionPath);
  if (!idle.Empty()) m_pose.RegisterSet(body, kIdleMotionPath, idle, nullptr, nullptr, true);
  m_pose.SetTrackSet(body, 0, kIdleMotionPath);
  m_pose.SetAnimationSet(body, 0);
  m_pose.SetTrackWeight(body, 0, 1);
  // Track 1 gets no weight, so a motion left on it from before cannot mix into the measured pose.
  m_pose.SetTrackWeight(body, 1, 0);
  m_pose.SetTrackTime(body, 0, 0);
  m_pose.PlayAnimation(body);
  m_pose.PoseCharacterWithoutDrawing(c);
  m_pose.PauseAnimation(body);
  d3dx::Vector3 base = m_pose.FrameWorldPosition(body, kCogBone);
  // The height is taken from the toe because later heights are toe heights too. A COG at (1, 10,
  // 2) with the left toe at 0.5 gives the base (1, 0.5, 2).
  base.y = m_pose.FrameWorldPosition(body, kLeftToeBone).y;
  m_idleBase[static_cast<std::size_t>(c)] = base;
  m_pose.UnregisterSets(body);
}

// The base is cleared before the test for use, so a slot that is not in use ends with a zero base
// and no stale one.
void CharacterMotion::ResetCharacterToIdleMotion(int c) {
  if (c < 0 || c >= kMotionCharacters) return;
  const int body = kCharacterBodySlots[c];
  CCritSecLock lock(m_pose.CharacterLock(c));
  m_pose.RestoreCharacterPosition(c);
  m_pose.Unpin(body);
  TurnBody(c, m_pose.InitialDirection(c));
  m_pose.UnregisterSets(body);
  m_idleBase[static_cast<std::size_t>(c)] = {};
  if (!m_pose.IsCharacterInUse(c)) return;
  PoseIdleBase(c);
}

// Reads the bones as they stand, so the caller must have posed the character just before, as
// BuildEventMovePaths does.
d3dx::Vector3 CharacterMotion::GetCharacterGroundOffset(int c) {
  if (c < 0 || c >= kMotionCharacters) return {};
  const int body = kCharacterBodySlots[c];
  CCritSecLock lock(m_pose.CharacterLock(c));
  const d3dx::Vector3 cog = m_pose.FrameWorldPosition(body, kCogBone);
  const d3dx::Vector3 left = m_pose.FrameWorldPosition(body, kLeftToeBone);
  const d3dx::Vector3 right = m_pose.FrameWorldPosition(body, kRightToeBone);
  const d3dx::Vector3& base = m_idleBase[static_cast<std::size_t>(c)];
  // The lower toe decides the height, and a foot below the idle height counts as standing on it.
  // With a base height of 0.5, toes at 1.5 and 2 give 1, and toes at 0.2 and 2 give 0.
  return {cog.x - base.x, std::max(std::min(left.y, right.y) - base.y, 0.0f), cog.z - base.z};
}

// Gives an absolute world position; subtracting a base is left to the caller.
// ComputeDanceItemOffsets already holds the same lock when it calls this, so the lock must let its
// own thread in again.
d3dx::Vector3 CharacterMotion::PoseMotionBonePosition(int c, const std::string& path, double seconds, int bone) {
  if (c < 0 || c >= kMotionCharacters) return {};
  const int body = kCharacterBodySlots[c];
  CCritSecLock lock(m_pose.CharacterLock(c));
  LoadDanceMotionAs(body, path, path, 0, 0, nullptr, nullptr);
  m_pose.SetTrackSet(body, 0, path);
  m_pose.SetTrackWeight(body, 0, 1);
  m_pose.SetTrackWeight(body, 1, 0);
  m_pose.SetTrackTime(body, 0, seconds);
  m_pose.PlayAnimation(body);
  m_pose.PoseCharacterWithoutDrawing(c);
  m_pose.PauseAnimation(body);
  const d3dx::Vector3 position = m_pose.FrameWorldPosition(body, ReferenceBone(bone));
  m_pose.UnregisterSets(body);
  return position;
}

void CharacterMotion::ResetAllCharacterGroundOffsets() {
  for (int c = 0; c < kMotionCharacters; ++c) ComputeCharacterGroundOffsets(c);
}

// A character without dance records returns before anything is touched, so its idle base and
// placement stay as they were.
void CharacterMotion::ComputeCharacterGroundOffsets(int c) {
  if (c < 0 || c >= kMotionCharacters) return;
  const std::size_t count = Dances(c).size();
  if (count == 0) return;
  std::vector<int> indexes(count);
  for (std::size_t i = 0; i < count; ++i) indexes[i] = static_cast<int>(i);
  ComputeDanceItemOffsets(c, indexes);
}

// Works for the whole list or for a few records after an edit. Afterwards the body stands at its
// initial position, unpinned and without registered sets; of its former state just the yaw is put
// back.
void CharacterMotion::ComputeDanceItemOffsets(int c, const std::vector<int>& indexes) {
  if (c < 0 || c >= kMotionCharacters) return;
  const int body = kCharacterBodySlots[c];
  CCritSecLock lock(m_pose.CharacterLock(c));
  const float yaw = m_pose.GetRotation(body).y;
  m_pose.RestoreCharacterPosition(c);
  m_pose.Unpin(body);
  TurnBody(c, m_pose.InitialDirection(c));
  m_pose.UnregisterSets(body);
  // Read after the placement is restored and before any posing, so the offsets are displacements
  // from the initial placement.
  const d3dx::Vector3 base = m_pose.GetOffset(body);
  m_idleBase[static_cast<std::size_t>(c)] = {};
  if (m_pose.IsCharacterInUse(c)) PoseIdleBase(c);

  std::vector<PlayTrackItem>& list = m_tables.List(kFirstDanceList + c);
  const double fps = m_time.Fps();
  for (int i : indexes) {
    if (i < 0 || static_cast<std::size_t>(i) >= list.size()) continue;
    PlayTrackItem& r = list[static_cast<std::size_t>(i)];
    // A record's successor is the next one of the list (the list count
    // decides, so a partial computation finds it too).
    const PlayTrackItem* next =
        static_cast<std::size_t>(i) + 1 < list.size() ? &list[static_cast<std::size_t>(i) + 1] : nullptr;
    const double h = DanceTimeScale(r);
    const std::string path = DanceMotionPath(r);
    // For the first record i - 1 is -1, which the lookup answers with 0, the COG.
    const int prev = GetDanceReferenceBone(list, i - 1);
    const int own = GetDanceReferenceBone(list, i);
    const bool in = (r.flags & item_flags::kBlendIn) != 0;
    const bool out = (r.flags & item_flags::kBlendOut) != 0;
    const bool hold = (r.lineBits & line_bits::kHold) != 0;
    // With rate and scale 1 at 30 fps, a lead-in of 10 and a trim-in of 5 enter at 15 / 30 = 0.5
    // s, or at 5 / 30 s without a blend in. Reversed, a length of 60, a lead-out of 10 and a
    // trim-out of 5 enter at 75 / 30 = 2.5 s.
    const double entryTime = r.reverse ? ((r.lengthFrames + r.leadOutFrames) * r.rate + r.trimOutFrames) * h / fps
                                       : ((in ? r.leadInFrames * r.rate : 0) + r.trimInFrames) * h / fps;
    // With the same numbers the forward record leaves at (10 + 60 + 5) / 30 = 2.5 s and the
    // reversed one at (10 + 5) / 30 = 0.5 s.
    const double exitTime = r.reverse ? (r.leadOutFrames * r.rate + r.trimOutFrames) * h / fps
                                      : ((r.leadInFrames + r.lengthFrames) * r.rate + r.trimInFrames) * h / fps;
    auto pose = [&](double t, int bone) { return PoseMotionBonePosition(c, path, t, bone); };
    // Slots 2, 3 and 4 are filled under conditions below; clearing all of them keeps values of an
    // earlier computation from surviving.
    for (d3dx::Vector3& v : r.cogOffset) v = {};

    TurnToFrame(c, r.startFrame);
    r.cogOffset[0] = pose(entryTime, in ? prev : kCogKind) - base;
    r.cogOffset[5] = pose(0, in ? prev : kCogKind) - base;
    // Slot 5 is a horizontal offset; the height at motion time 0 is dropped.
    r.cogOffset[5].y = 0;

    // A blend out runs until the next record starts, so the body faces as it does there. With a
    // hold, no blend or no successor it faces as at the record's own end.
    TurnToFrame(c, out && !hold && next ? next->startFrame : r.EndFrame());
    r.cogOffset[1] = pose(exitTime, out ? own : kCogKind) - base;

    if (r.reverse) {
      TurnToFrame(c, r.EndFrame());
      // Without a blend out this slot measures the left toe, where the entry and exit slots fall
      // back to the COG.
      r.cogOffset[2] = pose(0, out ? own : kLeftToeKind) - base;
      r.cogOffset[2].y = 0;
    }
    if (out) {
      // Slot 3 is taken at yaw 0 and without subtracting the base, so it is a plain world position
      // and must not be mixed with the other slots.
      TurnBody(c, 0);
      r.cogOffset[3] = pose(r.reverse ? 0 : exitTime, own);
      if (!hold && next) {
        TurnToFrame(c, next->startFrame);
        r.cogOffset[4] = pose(exitTime, own) - base;
      }
    }
  }
  TurnBody(c, yaw);
}

}  // namespace korvel::timeline
