// The instance slot table: 256 slots, each empty or holding one placed model
// (CSkinMeshInstance), owned by the table. Editor code addresses instances by
// slot number only. A slot number outside 0..255 is taken as an empty slot
// (checked in one place, GetMeshInstance); every function then does nothing
// and gives the result noted for an empty slot.
//
// The table has no lock: the editor's scene and frame locks serialise changes
// and drawing. Instances are created, deleted and drawn on the user-interface
// thread; the playback thread calls the transform and animation functions.
// Positions are model units, angles degrees, times editor seconds unless noted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/model/instance/skin_mesh_instance.h"

class CCritSec;
struct SkinFrame;

namespace gfx {
class Surface;
class Texture;
}  // namespace gfx

// ---------------------------------------------------------------- creation and lookup

// Puts a new instance of the mesh in meshSlot into the slot. An instance the
// slot held is deleted first (waiting for its physics job). When the mesh slot
// is empty the new instance is destroyed again and the slot stays empty.
void CreateMeshInstance(int slot, int meshSlot);
// Clears both visible flags, destroys the instance (waiting for its physics
// job) and empties the slot.
void DeleteMeshInstance(int slot);
// The instance, or null.
CSkinMeshInstance* GetMeshInstance(int slot);
// Root frame of the instance's mesh / null.
SkinFrame* GetInstanceFrameRoot(int slot);
// Translation of the named frame's combined matrix; (0, 0, 0) for an empty
// slot or an unknown frame.
void GetInstanceFrameWorldPosition(float* out, int slot, const char* frameName);
// The mesh's lock / null (empty slot or mesh). Callers hold it around a group
// of pose reads or edits; never while deleting an instance (the deletion waits
// for the physics job, which takes that lock).
CCritSec* GetInstanceMeshLock(int slot);

// ---------------------------------------------------------------- transform and pin
void SetInstancePosition(int slot, double x, double y, double z);
void SetInstanceOffset(int slot, double x, double y, double z);
void SetInstanceOffsetClearPosition(int slot, double x, double y, double z);
void SetInstanceScale(int slot, double x, double y, double z);
void SetInstanceRotation(int slot, double x, double y, double z);  // x pitch, y yaw, z roll
void SetInstanceRotationOffsetClearRotation(int slot, double x, double y, double z);
// 0 none, 1 turned about the vertical axis toward the camera, 2 facing the camera.
void SetInstanceBillboardMode(int slot, int mode);
// Copy the value out as three floats; nothing for an empty slot.
void GetInstancePosition(int slot, float* out);
void GetInstanceOffset(int slot, float* out);
void GetInstanceRotation(int slot, float* out);
void GetInstanceRotationOffset(int slot, float* out);
// Pins the named frame to the world position.
void PinInstanceFrame(int slot, const float* position, const char* frameName);
// New pin position, only while a frame is pinned.
void MoveInstanceFramePin(int slot, const float* position);
// The pin position; (0, 0, 0) when nothing is pinned or the slot is empty.
void GetInstanceFramePin(float* out, int slot);
int IsInstanceFramePinned(int slot);  // 0 for an empty slot
void UnpinInstanceFrame(int slot);

// ---------------------------------------------------------------- animation
// Each forwards to the instance operation of the same effect.
void SetInstanceAnimationSet(int slot, std::uint32_t setIndex);
void InstanceSetAnimationToTrack(int slot, std::uint32_t track, const char* path);
void PlayInstanceAnimation(int slot);
void PauseInstanceAnimation(int slot);
int IsInstanceAnimationPlaying(int slot);                                   // 0
int SetInstanceTrackWeight(int slot, std::uint32_t track, double weight);   // 0
int SetInstanceTrackSpeed(int slot, std::uint32_t track, double factor);    // 0
void SetInstanceBaseSpeed(int slot, double speed);
int SetInstanceTrackEnable(int slot, std::uint32_t track, int enable);      // 0
int SetInstanceTrackTime(int slot, std::uint32_t track, double t);          // 0
void InstanceSetAnimetionOffs(int slot, double t);
// Track time t, unscaled; the slot number for an empty slot, else 0.
int InstanceSetAnimetionOffsNative(int slot, std::uint32_t track, double t);
void InstanceSetAnimetionOffsByAdvance(int slot, double t);
// The clock the instance's flip-books run on reads `seconds` from now on and
// runs on from there (its offset is set so; the controller is left alone);
// nothing for an empty slot or an instance without a clock.
void SetInstanceClockTime(int slot, double seconds);
// While set, the instance's flip-books wrap its clock into their end time.
void SetInstanceLoopClock(int slot, int flag);
void InstanceUpdateAnimetion(int slot);
d3dx::HRESULT RewindInstanceAnimation(int slot);                            // 0
int SetInstanceCrossFade(int slot, double remaining, double total, double delay,
                         int curve);                                        // 0
// Unregisters every set and clones a fresh controller from the mesh's source
// controller with these maxima (0 = the source's). The controller argument is
// not used: the clone always comes from the mesh, as the callers pass none.
void ResetInstanceController(int slot, d3dx::AnimationController* controller,
                             std::uint32_t maxOutputs, std::uint32_t maxSets,
                             std::uint32_t maxTracks);
// Register DXANM-built sets (results 0 for an empty slot): from an image,
// merged from a main and a secondary image, and from a main image with up to
// two variation images.
d3dx::HRESULT InstanceRegisterAnimationSetByNameInMemory(int slot, const char* path,
                                                         const void* image, std::size_t size,
                                                         float* displacement, float* length,
                                                         const float* rootOffset,
                                                         std::uint32_t playback);
d3dx::HRESULT InstanceRegisterDxanmAnimation(int slot, const void* mainImage, std::size_t mainSize,
                                             const void* secondary, std::size_t secondarySize,
                                             const char* path, const char* const* boneList,
                                             float* displacement, float* length,
                                             const float* rootOffset, int holdIndex, int shift,
                                             std::uint32_t leadCount);
d3dx::HRESULT InstanceRegisterDxanmAnimationEx(
    int slot, const void* mainImage, std::size_t mainSize, const void* variation1,
    std::size_t size1, const void* variation2, std::size_t size2, const char* path,
    const char* const* boneList1, const char* const* boneList2, float* displacement,
    float* length, const float* rootOffset, int holdIndex, int shift, std::uint32_t leadCount);
d3dx::HRESULT UnregisterInstanceTrackAnimationSet(int slot, std::uint32_t track);  // 0
int UnregisterInstanceAnimationSets(int slot);                                      // 0
// Poses the instance after a time jump of dt seconds, keeping its pin and toes.
void InstanceFrameFixed(int slot, double dt);
// Bracket timeline edits of the instance. The mesh keeps no edit state, so
// there is nothing to notify yet.
void BeginInstanceUpdate(int slot);
void EndInstanceUpdate(int slot);

// ---------------------------------------------------------------- flags, view and mesh-side settings
void SetInstanceView(int slot, int view);
// Visible when flag equals 1.
void SetInstanceVisible(int slot, int flag);
int IsInstanceVisible(int slot);  // 0
// The pose-only flag of every non-empty mesh slot first..last (mesh slots, inclusive).
void SetMeshSlotsPoseOnly(int firstMeshSlot, int lastMeshSlot, int flag);
// The pose-only flag of the instance's mesh (1 for an empty slot or mesh).
void SetInstancePoseOnly(int slot, int flag);
int IsInstancePoseOnly(int slot);
// The mesh's character map and drop-shadow targets (null for an empty slot or mesh).
gfx::Texture* GetInstanceCharMapTexture(int slot);
gfx::Surface* GetInstanceCharMapSurface(int slot);
gfx::Texture* GetInstanceDropShadowTexture(int slot);
gfx::Surface* GetInstanceDropShadowSurface(int slot);
// The mesh draws the texture on the named container (no reference is taken;
// null, null clears).
void SetInstanceTextureOverride(int slot, gfx::Texture* texture, const char* containerName);
// Field of view in degrees (40 for an empty slot).
double GetInstanceFov(int slot);
int HasInstanceShading(int slot);  // 0

// ---------------------------------------------------------------- attributes the mesh slot table reaches
// Part types and flag bits are taken modulo 32. Part ids are kept per part
// type 23..28 (group 0..5), at most five each.
int InstanceHasPartType(int slot, int type);  // 0
void SetInstancePartType(int slot, int type);
int TestInstanceFlag(int slot, int bit);      // 0
void SetInstanceFlag(int slot, int bit);
void ClearInstanceFlag(int slot, int bit);
// Sets the part-type bit; for types 23..28 appends the id while the group holds fewer than five.
void AddInstancePartId(int slot, int type, int id);
// ORs the other instance's part types and flags in and appends its part ids.
void MergeInstancePartInfo(int slot, int otherSlot);
// Kind 0 (character body) with that owner.
void SetInstanceCharacterOwner(int slot, int owner);
// The owner when the kind is 0, else -1 (-1 for an empty slot).
int GetInstanceCharacterIndex(int slot);
void SetInstanceKind(int slot, int kind);
int GetInstanceKind(int slot);  // -1
void SetInstanceOwnerIndex(int slot, int owner);
int GetInstanceOwnerIndex(int slot);  // -1
d3dx::HRESULT InstanceSetupAnimetionSets(int slot, std::uint32_t count,
                                         d3dx::KeyframedAnimationSet* const* sets);  // 0
void SetInstanceFocusHeightOffset(int slot, double height);
// The height the instance stands at on the stage, added to its drawn y position.
void SetInstanceGroundOffset(int slot, double height);
// The track's raw position; 0.0 without controller or for an empty slot.
double GetInstanceTrackPosition(int slot, std::uint32_t track);
// When this instance has no physics and the other has: this one gets a
// physics job of its own; 0.
int ShareInstancePhysics(int slot, int otherSlot);
