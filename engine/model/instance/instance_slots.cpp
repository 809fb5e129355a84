// The instance slot table: creation, lookup, transform, pin and animation.
#include "engine/model/instance/instance_slots.h"

#include "engine/limits.h"
#include "engine/model/mesh/clock/time_ctrl.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "platform/os/crit_sec.h"

namespace {

// The table owns what it points to. An entry is set at the end of CreateMeshInstance and cleared
// in DeleteMeshInstance, and other functions reach it through GetMeshInstance.
CSkinMeshInstance* g_instances[kInstanceSlotCount] = {};

// Narrows three doubles to floats. A null out is skipped, so the getters built on this accept
// null.
void CopyOut(float* out, const double* in) {
  if (!out) return;
  for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(in[i]);
}

void CopyOut(float* out, const d3dx::Vector3& v) {
  if (!out) return;
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

}  // namespace

// ---------------------------------------------------------------- creation and lookup

CSkinMeshInstance* GetMeshInstance(int slot) {
  // The range test comes before the index, so a slot such as -1 or kInstanceSlotCount gives null
  // instead of reading outside the array. The functions below rely on this and test only for null.
  return slot >= 0 && slot < kInstanceSlotCount ? g_instances[slot] : nullptr;
}

void CreateMeshInstance(int slot, int meshSlot) {
  // Tested here as well because GetMeshInstance answers null both for a bad number and for an
  // empty slot, and only the latter may be written to.
  if (slot < 0 || slot >= kInstanceSlotCount) return;
  // Storing over an instance would leak it and leave its physics job queued
  // for a slot that no longer owns it.
  DeleteMeshInstance(slot);
  // The constructor already clones the controller and may make a physics job for this slot number.
  // The table entry is still null during that time, since the instance is stored only after the
  // mesh check.
  auto* instance = new CSkinMeshInstance(meshSlot, slot);
  // With an empty mesh slot the constructor's set-up returned early, without making a controller,
  // clock or job, so the instance can be dropped at once.
  if (!instance->GetMesh()) {
    delete instance;
    return;
  }
  g_instances[slot] = instance;
}

// An empty or invalid slot is a no-op, which lets CreateMeshInstance call this without looking
// first. The entry is cleared only after the destructor returns, and that destructor waits for a
// running physics job, so the call can block.
void DeleteMeshInstance(int slot) {
  CSkinMeshInstance* instance = GetMeshInstance(slot);
  if (!instance) return;
  instance->Visible = false;
  instance->Alive = false;
  delete instance;
  g_instances[slot] = nullptr;
}

SkinFrame* GetInstanceFrameRoot(int slot) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  return i ? i->GetFrameRoot() : nullptr;
}

// An empty slot still writes zeros to out, unlike GetInstancePosition and its neighbours, which
// leave out as it was. A result of (0, 0, 0) therefore does not prove that the frame exists.
void GetInstanceFrameWorldPosition(float* out, int slot, const char* frameName) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  CopyOut(out, i ? i->GetFrameWorldPosition(frameName) : d3dx::Vector3{0, 0, 0});
}

// The lock belongs to the mesh, not to the instance. Instances placed from the same mesh slot get
// the same lock and block one another.
CCritSec* GetInstanceMeshLock(int slot) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  return i ? i->GetMeshLock() : nullptr;
}

// ---------------------------------------------------------------- transform and pin

void SetInstancePosition(int slot, double x, double y, double z) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->SetPosition(x, y, z);
}

void SetInstanceOffset(int slot, double x, double y, double z) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->SetOffset(x, y, z);
}

// Zeroes the position, so the offset alone places the model: with position 5 and offset 2 on x, a
// call with x = 7 leaves it drawn at 7.
void SetInstanceOffsetClearPosition(int slot, double x, double y, double z) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->SetOffsetClearPosition(x, y, z);
}

void SetInstanceScale(int slot, double x, double y, double z) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->SetScale(x, y, z);
}

void SetInstanceRotation(int slot, double x, double y, double z) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->SetRotation(x, y, z);
}

// The rotation is zeroed along with setting the offset, because drawing adds the two; a rotation
// left in place would be counted on top of the new offset.
void SetInstanceRotationOffsetClearRotation(int slot, double x, double y, double z) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->SetRotationOffsetClearRotation(x, y, z);
}

void SetInstanceBillboardMode(int slot, int mode) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->BillboardMode = mode;
}

// Nothing is written for an empty slot, so the caller has to give out a start value. The offset
// and the ground offset are not included.
void GetInstancePosition(int slot, float* out) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) CopyOut(out, i->Position);
}

void GetInstanceOffset(int slot, float* out) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) {
    // The offset is stored as floats, while the array form of CopyOut takes doubles, hence the
    // detour through a vector.
    const d3dx::Vector3 v{i->PositionOffset[0], i->PositionOffset[1], i->PositionOffset[2]};
    CopyOut(out, v);
  }
}

// Gives the rotation without its offset; the drawn angle is the sum of this and
// GetInstanceRotationOffset.
void GetInstanceRotation(int slot, float* out) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) CopyOut(out, i->Rotation);
}

void GetInstanceRotationOffset(int slot, float* out) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) CopyOut(out, i->RotationOffset);
}

// Pins even when an argument is null: a null position or name keeps the value from the earlier
// pin.
void PinInstanceFrame(int slot, const float* position, const char* frameName) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->SetPin(position, frameName);
}

void MoveInstanceFramePin(int slot, const float* position) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->MovePin(position);
}

void GetInstanceFramePin(float* out, int slot) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  CopyOut(out, i ? i->GetPin() : d3dx::Vector3{0, 0, 0});
}

int IsInstanceFramePinned(int slot) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  return i && i->IsPinned() ? 1 : 0;
}

void UnpinInstanceFrame(int slot) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->ClearPin();
}

// ---------------------------------------------------------------- animation

void SetInstanceAnimationSet(int slot, std::uint32_t setIndex) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->SetAnimationSet(setIndex);
}

void InstanceSetAnimationToTrack(int slot, std::uint32_t track, const char* path) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->SetAnimationToTrack(track, path);
}

void PlayInstanceAnimation(int slot) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->Play();
}

void PauseInstanceAnimation(int slot) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->Pause();
}

int IsInstanceAnimationPlaying(int slot) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  // Gives 0 both for a stopped animation and for an empty slot.
  return i && i->IsRunning() ? 1 : 0;
}

int SetInstanceTrackWeight(int slot, std::uint32_t track, double weight) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  // 1 means that the instance accepted the weight. 0 does not tell an empty slot from a refusal by
  // the instance; the speed, enable and time setters below answer the same way.
  return i && i->SetTrackWeight(track, weight) ? 1 : 0;
}

int SetInstanceTrackSpeed(int slot, std::uint32_t track, double factor) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  return i && i->SetTrackSpeed(track, factor) ? 1 : 0;
}

void SetInstanceBaseSpeed(int slot, double speed) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->SetBaseSpeed(speed);
}

int SetInstanceTrackEnable(int slot, std::uint32_t track, int enable) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  return i && i->SetTrackEnable(track, enable != 0) ? 1 : 0;
}

int SetInstanceTrackTime(int slot, std::uint32_t track, double t) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  return i && i->SetTrackTime(track, t) ? 1 : 0;
}

void InstanceSetAnimetionOffs(int slot, double t) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->SetAnimetionOffs(t);
}

int InstanceSetAnimetionOffsNative(int slot, std::uint32_t track, double t) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  if (!i) return slot;
  i->SetAnimetionOffsNative(track, t);
  return 0;
}

void InstanceSetAnimetionOffsByAdvance(int slot, double t) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->SetAnimetionOffsByAdvance(t);
}

void SetInstanceClockTime(int slot, double seconds) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  CTimeCtrl* clock = i ? i->GetClock() : nullptr;
  if (!clock) return;
  // The time and the offset are read and the new offset written under one lock, so that another
  // holder of the mesh lock cannot change the clock between these steps.
  CCritSecLock lock(i->GetMeshLock());
  // Time plus offset is the clock's reading before subtraction, and taking the wanted time from it
  // gives the new offset. A clock that reads 12 with offset 3 stands at 15 underneath; for 5
  // seconds the offset becomes 10, and 15 - 10 reads 5.
  clock->SetSubtractOffset(clock->GetTime() + clock->GetSubtractOffset() - seconds);
}

void SetInstanceLoopClock(int slot, int flag) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->SetLoopClock(flag != 0);
}

void InstanceUpdateAnimetion(int slot) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->UpdateAnimetion();
}

d3dx::HRESULT RewindInstanceAnimation(int slot) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  // The 0 for an empty slot is the same value as S_OK, so a success code does not prove that
  // anything was rewound. The other HRESULT functions here share this rule.
  return i ? i->Rewind() : 0;
}

int SetInstanceCrossFade(int slot, double remaining, double total, double delay, int curve) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  return i ? i->SetCrossFade(remaining, total, delay, curve) : 0;
}

void ResetInstanceController(int slot, d3dx::AnimationController*, std::uint32_t maxOutputs,
                             std::uint32_t maxSets, std::uint32_t maxTracks) {
  // The last argument is the event limit. Callers cannot choose it, and 0 makes ResetController
  // take the limit of the mesh's source controller.
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->ResetController(maxOutputs, maxSets, maxTracks, 0);
}

// For an empty slot displacement and length are not written although the result is 0, so callers
// that read them should set them beforehand.
d3dx::HRESULT InstanceRegisterAnimationSetByNameInMemory(int slot, const char* path,
                                                         const void* image, std::size_t size,
                                                         float* displacement, float* length,
                                                         const float* rootOffset,
                                                         std::uint32_t playback) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  return i ? i->RegisterAnimationSetByNameInMemory(path, image, size, displacement, length,
                                                   rootOffset, playback)
           : 0;
}

// The two image and size pairs have the same types, as do displacement and length, so the compiler
// will not notice if a change swaps them; keep the order equal to that of
// RegisterMergedAnimationSet.
d3dx::HRESULT InstanceRegisterDxanmAnimation(int slot, const void* mainImage, std::size_t mainSize,
                                             const void* secondary, std::size_t secondarySize,
                                             const char* path, const char* const* boneList,
                                             float* displacement, float* length,
                                             const float* rootOffset, int holdIndex, int shift,
                                             std::uint32_t leadCount) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  return i ? i->RegisterMergedAnimationSet(mainImage, mainSize, secondary, secondarySize, path,
                                           boneList, displacement, length, rootOffset, holdIndex,
                                           shift, leadCount)
           : 0;
}

// Here the path follows all three images, and each variation has its own bone list after it. The
// pairs are again of equal types, so their order needs care.
d3dx::HRESULT InstanceRegisterDxanmAnimationEx(
    int slot, const void* mainImage, std::size_t mainSize, const void* variation1,
    std::size_t size1, const void* variation2, std::size_t size2, const char* path,
    const char* const* boneList1, const char* const* boneList2, float* displacement,
    float* length, const float* rootOffset, int holdIndex, int shift, std::uint32_t leadCount) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  return i ? i->RegisterVariationAnimationSet(mainImage, mainSize, variation1, size1, variation2,
                                              size2, path, boneList1, boneList2, displacement,
                                              length, rootOffset, holdIndex, shift, leadCount)
           : 0;
}

// Drops the set of one track, whereas UnregisterInstanceAnimationSets drops those of the whole
// instance.
d3dx::HRESULT UnregisterInstanceTrackAnimationSet(int slot, std::uint32_t track) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  return i ? i->UnregisterTrackAnimationSet(track) : 0;
}

int UnregisterInstanceAnimationSets(int slot) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  return i ? i->UnregisterAnimationSets() : 0;
}

// The slot number is not looked at, so the brackets can be placed around an edit even when the
// slot is empty.
void BeginInstanceUpdate(int) {}
void EndInstanceUpdate(int) {}
