/*
 * Carries out the pose requests of CharacterMotion on the engine's mesh instances. Most calls
 * convert vectors, strings and flags to the engine's plain arguments and pass them on. The initial
 * placement, the in-use test and the choice of in-memory motions come from the sources given at
 * construction. ReadMotion supplies an image that the two register methods then hand to the engine
 * by pointer and size, so the image must stay alive during that call. Character numbers are mapped
 * to body slots through kCharacterBodySlots, while slot numbers go through unchanged.
 */
#include "korvel/timeline/scene/engine_motion_pose.h"

#include <utility>

#include "engine/model/instance/instance_draw.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/package/data_file.h"
#include "korvel/preview/character_scene.h"
#include "korvel/scene/render_state.h"
#include "korvel/scene/scene_state.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/timeline/scene/bone_names.h"
#include "korvel/timeline/scene/character_motion.h"

namespace korvel::timeline {
namespace {

constexpr std::uint32_t kLoopPlayback = 0;
constexpr std::uint32_t kOncePlayback = 1;
constexpr int kPreviewView = 0;

// Guards the fixed arrays of placements and body slots, which have one entry for each character.
bool IsCharacter(int c) { return c >= 0 && c < kMotionCharacters; }

d3dx::Vector3 Read3(void (*get)(int, float*), int slot) {
  // The values start at zero, so a getter that writes nothing yields the origin and not stray
  // memory.
  float v[3] = {};
  get(slot, v);
  return {v[0], v[1], v[2]};
}

}  // namespace

EngineMotionPose::EngineMotionPose(EngineMotionSources sources) : m_sources(std::move(sources)) {}

// The source is asked again on each call, so a changed placement takes effect at the next
// evaluation without any notice to this class.
InitialPlacement EngineMotionPose::Placement() {
  return m_sources.placement ? m_sources.placement() : kDefaultInitialPlacement;
}

bool EngineMotionPose::IsCharacterInUse(int c) {
  // Without a callback every valid character counts as in use; the index test comes first, so the
  // callback never sees a bad number.
  return IsCharacter(c) && (!m_sources.characterInUse || m_sources.characterInUse(c));
}

bool EngineMotionPose::IsCharacterVisible(int c) { return korvel::IsCharacterVisible(c) != 0; }

d3dx::Vector3 EngineMotionPose::InitialPosition(int c) {
  if (!IsCharacter(c)) return {};
  const InitialPlacement p = Placement();
  return {p.positions[c][0], p.positions[c][1], p.positions[c][2]};
}

float EngineMotionPose::InitialDirection(int c) { return IsCharacter(c) ? Placement().directions[c] : 0.0f; }

// Gives null for a number outside the characters. The lock belongs to the body slot, so repeated
// calls for one character name the same slot's lock.
CCritSec* EngineMotionPose::CharacterLock(int c) {
  return IsCharacter(c) ? GetInstanceMeshLock(kCharacterBodySlots[c]) : nullptr;
}

void EngineMotionPose::ResetCharacterAnimation(int c) { korvel::ResetCharacterAnimation(c); }
void EngineMotionPose::SetCharacterMotionFlag(int c, int value) { korvel::SetCharacterMotionFlag(c, value); }
void EngineMotionPose::SetCharacterCogOffset(int c, const d3dx::Vector3& offset) {
  korvel::SetCharacterCogOffset(c, offset);
}
void EngineMotionPose::SetCharacterMoveOffset(int c, const d3dx::Vector3& offset) {
  korvel::SetCharacterMoveOffset(c, offset);
}

d3dx::Vector3 EngineMotionPose::MotionKeyOffset(int c, const std::string& path, int key, int bone) {
  // With no application object the offset stays zero, and the caller's calculation continues as if
  // the key lay at the origin.
  float out[3] = {};
  if (CTevoraKorvelApp* app = GetKorvelApp()) app->GetMotionKeyOffset(out, c, path.c_str(), key, bone, 0);
  return {out[0], out[1], out[2]};
}

// The initial position is handed over first and applied in a second step, so the order of the two
// calls must be kept.
void EngineMotionPose::RestoreCharacterPosition(int c) {
  const d3dx::Vector3 p = InitialPosition(c);
  korvel::RestoreCharacterPosition(c, p.x, p.y, p.z);
  korvel::ApplyCharacterPosition(c);
}

void EngineMotionPose::SetCharacterPosition(int c, const d3dx::Vector3& p) {
  korvel::SetCharacterPosition(c, p.x, p.y, p.z);
}

void EngineMotionPose::PoseCharacterWithoutDrawing(int c) {
  if (!IsCharacter(c)) return;
  const int first = kCharacterBodySlots[c];
  const int end = GetCharacterEndSlot(c);
  // A character whose end slot is not past its body slot has nothing to pose, and the range end -
  // 1 below would lie before first.
  if (end <= first) return;
  // The flag range names its last slot, while the draw call is given the end slot: with first 46
  // and end 92 the flags cover 46 to 91. The flags are set just around this one call and cleared
  // afterwards, or later draws of these slots would still be pose-only.
  SetMeshSlotsPoseOnly(first, end - 1, 1);
  DrawMeshInstances(kPreviewView, first, end, 0, 0, 0, 0, 0, 0, 1.0f);
  SetMeshSlotsPoseOnly(first, end - 1, 0);
}

void EngineMotionPose::ReturnPhysicsToRest(int c) {
  if (IsCharacter(c)) ReturnCharacterPhysicsToRest(c);
}

MotionImage EngineMotionPose::ReadMotion(const std::string& path) {
  MotionImage image;
  // An image found in memory only borrows the application's buffer. It sets no keep, so it is
  // valid just as long as that buffer stays. A path not found there falls through to the data
  // file.
  if (m_sources.inMemoryMotions) {
    if (CTevoraKorvelApp* app = GetKorvelApp()) {
      if (const CMotBuffer* buffer = app->FindMotBufferEntry(path.c_str()); buffer && buffer->data) {
        image.data = buffer->data.get();
        image.size = buffer->size;
        return image;
      }
    }
  }
  char* data = nullptr;
  uint32_t size = 0;
  // A failed or empty load returns an empty image, which callers test for before they register
  // anything.
  if (LoadDataFile(path.c_str(), &data, &size) != S_OK || !data) return image;
  image.data = data;
  image.size = size;
  // Copies of the image share the file data, and the last one to go frees it. FreeDataFile takes
  // the address of a pointer, so the deleter makes a local one for it.
  image.keep = std::shared_ptr<const void>(data, [](const void* p) {
    char* owned = static_cast<char*>(const_cast<void*>(p));
    FreeDataFile(&owned);
  });
  return image;
}

void EngineMotionPose::BeginUpdate(int slot) { BeginInstanceUpdate(slot); }
void EngineMotionPose::EndUpdate(int slot) { EndInstanceUpdate(slot); }
void EngineMotionPose::UnregisterSets(int slot) { UnregisterInstanceAnimationSets(slot); }
// Removes the sets of tracks 0 and 1, the two that the evaluation blends between; UnregisterSets
// is the call for the whole instance.
void EngineMotionPose::UnregisterTrackSets(int slot) {
  UnregisterInstanceTrackAnimationSet(slot, 0);
  UnregisterInstanceTrackAnimationSet(slot, 1);
}
void EngineMotionPose::Unpin(int slot) { UnpinInstanceFrame(slot); }

void EngineMotionPose::RegisterSet(int slot, const std::string& setName, const MotionImage& motion,
                                   MotionRegistration* out, const d3dx::Vector3* offset, bool loop) {
  // The engine call writes its results through r, so a caller that passes no out gets a local
  // record to receive them.
  MotionRegistration scratch;
  MotionRegistration& r = out ? *out : scratch;
  const float root[3] = {offset ? offset->x : 0, offset ? offset->y : 0, offset ? offset->z : 0};
  // A missing offset is passed as null and not as a zero vector, so the engine can tell no offset
  // from an offset of zero.
  InstanceRegisterAnimationSetByNameInMemory(slot, setName.c_str(), motion.data, motion.size, r.cog, &r.length,
                                             offset ? root : nullptr, loop ? kLoopPlayback : kOncePlayback);
}

void EngineMotionPose::RegisterVariationSet(int slot, const std::string& setName, const MotionImage& motion,
                                            const MotionImage& left, const MotionImage& right,
                                            MotionRegistration* out, const d3dx::Vector3* offset) {
  MotionRegistration scratch;
  MotionRegistration& r = out ? *out : scratch;
  const float root[3] = {offset ? offset->x : 0, offset ? offset->y : 0, offset ? offset->z : 0};
  constexpr int kNoHoldKey = -1;
  // The two overlays go in together with the hand bone name lists, left and right in the same
  // order as their data. The offset follows the same rule as in RegisterSet.
  InstanceRegisterDxanmAnimationEx(slot, motion.data, motion.size, left.data, left.size, right.data, right.size,
                                   setName.c_str(), LeftHandBoneNames().data(), RightHandBoneNames().data(), r.cog,
                                   &r.length, offset ? root : nullptr, kNoHoldKey, 0, 0);
}

void EngineMotionPose::SetTrackSet(int slot, int track, const std::string& setName) {
  InstanceSetAnimationToTrack(slot, static_cast<std::uint32_t>(track), setName.c_str());
}
void EngineMotionPose::SetAnimationSet(int slot, int setIndex) {
  // A negative index becomes set 0, since the cast to unsigned would turn -1 into a huge number.
  SetInstanceAnimationSet(slot, static_cast<std::uint32_t>(setIndex < 0 ? 0 : setIndex));
}
void EngineMotionPose::EnableTrack(int slot, int track, bool enable) {
  SetInstanceTrackEnable(slot, static_cast<std::uint32_t>(track), enable ? 1 : 0);
}
void EngineMotionPose::SetTrackSpeed(int slot, int track, double speed) {
  SetInstanceTrackSpeed(slot, static_cast<std::uint32_t>(track), speed);
}
void EngineMotionPose::SetTrackTime(int slot, int track, double seconds) {
  SetInstanceTrackTime(slot, static_cast<std::uint32_t>(track), seconds);
}
void EngineMotionPose::SetTrackWeight(int slot, int track, double weight) {
  SetInstanceTrackWeight(slot, static_cast<std::uint32_t>(track), weight);
}
void EngineMotionPose::SetAnimationTime(int slot, double seconds) { InstanceSetAnimetionOffs(slot, seconds); }
// Remaining and total must share one unit; PoseTransition passes both in seconds, and HoldLastPose
// passes zeros to end a fade.
void EngineMotionPose::SetCrossFade(int slot, double remaining, double total, double delay, int curve) {
  SetInstanceCrossFade(slot, remaining, total, delay, curve);
}
void EngineMotionPose::UpdateAnimation(int slot) { InstanceUpdateAnimetion(slot); }
void EngineMotionPose::PlayAnimation(int slot) { PlayInstanceAnimation(slot); }
void EngineMotionPose::PauseAnimation(int slot) { PauseInstanceAnimation(slot); }
void EngineMotionPose::SetVisible(int slot, bool visible) { SetInstanceVisible(slot, visible ? 1 : 0); }
void EngineMotionPose::SetPosition(int slot, const d3dx::Vector3& p) { SetInstancePosition(slot, p.x, p.y, p.z); }
d3dx::Vector3 EngineMotionPose::GetPosition(int slot) { return Read3(&GetInstancePosition, slot); }
d3dx::Vector3 EngineMotionPose::GetOffset(int slot) { return Read3(&GetInstanceOffset, slot); }
void EngineMotionPose::SetRotation(int slot, const d3dx::Vector3& d) { SetInstanceRotation(slot, d.x, d.y, d.z); }
d3dx::Vector3 EngineMotionPose::GetRotation(int slot) { return Read3(&GetInstanceRotation, slot); }
void EngineMotionPose::FrameFixed(int slot) { InstanceFrameFixed(slot, 0.0); }
void EngineMotionPose::PinFrame(int slot, const d3dx::Vector3& p, const std::string& frame) {
  const float position[3] = {p.x, p.y, p.z};
  PinInstanceFrame(slot, position, frame.c_str());
}
// The position starts as zero, so a lookup that writes nothing gives the world origin.
d3dx::Vector3 EngineMotionPose::FrameWorldPosition(int slot, const std::string& frame) {
  float v[3] = {};
  GetInstanceFrameWorldPosition(v, slot, frame.c_str());
  return {v[0], v[1], v[2]};
}

}  // namespace korvel::timeline
