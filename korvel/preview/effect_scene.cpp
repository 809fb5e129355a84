#include "korvel/preview/effect_scene.h"

#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/skin_mesh_instance.h"
#include "engine/model/mesh/slots/mesh_slot_loading.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/scene/scene_objects.h"
#include "korvel/preview/effect_mesh_cache.h"
#include "korvel/preview/preview_host.h"
#include "korvel/preview/preview_limits.h"
#include "korvel/scene/scene_slot_map.h"
#include "platform/os/crit_sec.h"

namespace korvel {

namespace {

int32_t g_loaded[kEffectInstanceCount] = {};
// Set while a load runs. Only the thread that holds the scene lock can see it
// set, so it marks a re-entry on that thread, never another thread's load.
int32_t g_loading = 0;

constexpr int kLoopPlayback = 0, kOncePlayback = 1;

bool ValidIndex(int i) { return i >= 0 && i < kEffectInstanceCount; }
int SlotOf(int i) { return kTimelineEffectFirstSlot + i; }
// The instance of effect i, or -1 when it does not exist.
int ExistingSlot(int i) { return ValidIndex(i) && GetMeshInstance(SlotOf(i)) ? SlotOf(i) : -1; }

void FreeSlot(int slot) {
  DeleteMeshInstance(slot);
  FreeSkinMeshSlot(slot);
}

// The scene object of an effect model in slot: placed as a skinned object of
// meshSlot, track 0 at speed 1, effect speed, paused and hidden.
void PlaceEffectObject(int slot, int meshSlot) {
  SetSceneObject(slot, 0, kSceneObjectDrawGroup, 0, 0, 0, 0, 0, 0, kSceneObjectInstance, meshSlot);
  SetSceneObjectModes(slot, 2, 2);
  SetSceneObjectScale(slot, 1, 1, 1);
  SetInstanceTrackEnable(slot, 0, 1);
  SetInstanceTrackSpeed(slot, 0, 1.0);
  SetInstanceBaseSpeed(slot, kEffectBaseSpeed);
  PauseInstanceAnimation(slot);
  SetInstanceVisible(slot, 0);
}

}  // namespace

void UnloadAllEffects() {
  CCritSecLock scene(GetPreviewHost().SceneLock());
  for (int32_t& flag : g_loaded) flag = 0;
  // An effect on a preloaded stage mesh has an instance but no mesh of its
  // own: it leaves the scene as well, or it would stay drawn with no flag.
  for (int slot = kTimelineEffectFirstSlot; slot < kEngineSlotCount; ++slot) {
    if (!GetSkinMeshSlot(slot) && !GetMeshInstance(slot)) continue;
    SetInstanceVisible(slot, 0);
    RewindInstanceAnimation(slot);
    FreeSlot(slot);
  }
}

void LoadEffectMesh(const char* meshPath, int slot) {
  if (!meshPath || slot < 0 || slot >= kEngineSlotCount) return;
  FreeSlot(slot);
  LoadSkinMesh(meshPath, slot, 0);
  SetMeshAnimationPlayback(slot, kOncePlayback);
  PlaceEffectObject(slot, slot);
}

bool LoadEffectInstance(const char* meshPath, int i, int32_t preloadedMesh, int32_t loop) {
  if (!ValidIndex(i)) return false;
  PreviewHost& host = GetPreviewHost();
  CCritSecLock scene(host.SceneLock());
  if (g_loading) return false;
  g_loading = 1;
  const int32_t update = host.IsUpdateEnabled();
  host.SetUpdateEnabled(0);

  const int slot = SlotOf(i);
  FreeSlot(slot);
  const bool preloaded = preloadedMesh >= kFirstStageEffectMesh && preloadedMesh <= kLastStageEffectMesh;
  const int cached = loop ? CachedEffectMeshSlot(meshPath) : -1;
  if (preloaded) {
    PlaceEffectObject(slot, kStageEffectMeshBase + preloadedMesh);
  } else if (cached >= 0) {
    PlaceEffectObject(slot, cached);
  } else if (meshPath) {
    LoadSkinMesh(meshPath, slot, 0);
    SetMeshAnimationPlayback(slot, loop ? kLoopPlayback : kOncePlayback);
    PlaceEffectObject(slot, slot);
  }
  // A looping effect's flip-books loop with it.
  SetInstanceLoopClock(slot, loop ? 1 : 0);
  const bool loaded = GetMeshInstance(slot) != nullptr;
  g_loaded[i] = loaded ? 1 : 0;

  host.SetUpdateEnabled(update);
  g_loading = 0;
  return loaded;
}

void UnloadEffectInstance(int i) {
  if (!ValidIndex(i) || !g_loaded[i]) return;
  FreeSlot(SlotOf(i));
  g_loaded[i] = 0;
}

void UnloadEffectMeshes() {
  for (int slot = kStageEffectMeshBase; slot < kEngineSlotCount; ++slot)
    if (GetMeshInstance(slot)) FreeSlot(slot);
  for (int i = 0; i < kEffectInstanceCount; ++i) UnloadEffectInstance(i);
}

int32_t IsEffectInstanceLoaded(int i) { return ValidIndex(i) ? g_loaded[i] : 0; }

void SetEffectParameter(int i, int32_t value) {
  if (const int s = ExistingSlot(i); s >= 0) SetInstanceBillboardMode(s, value);
}

void StartEffect(int i) {
  if (const int s = ExistingSlot(i); s >= 0) {
    SetInstanceVisible(s, 1);
    PlayInstanceAnimation(s);
  }
}

void PauseEffect(int i) {
  if (const int s = ExistingSlot(i); s >= 0) PauseInstanceAnimation(s);
}

void PauseAllEffects() {
  for (int slot = kTimelineEffectFirstSlot; slot < kEngineSlotCount; ++slot)
    if (GetMeshInstance(slot)) PauseInstanceAnimation(slot);
}

void SetEffectVisible(int i, int32_t flag) {
  if (const int s = ExistingSlot(i); s >= 0) SetInstanceVisible(s, flag);
}

// The engine's effect instances have one controller; the time goes to it.
// The seconds are the effect's own, at its speed; its flip-books' clock,
// which that speed scales, is set to where playing from the effect's start
// at that speed would have brought it, so a position shows the flip-book's
// frame that playback shows there.
void SetEffectTime(int i, double seconds) {
  const int s = ExistingSlot(i);
  if (s < 0) return;
  InstanceSetAnimetionOffs(s, seconds);
  const double speed = GetMeshInstance(s)->TrackSpeedFactor;
  SetInstanceClockTime(s, speed > 0 ? seconds / speed : seconds);
}

void SetEffectSpeed(int i, double speed) {
  if (const int s = ExistingSlot(i); s >= 0) SetInstanceTrackSpeed(s, 0, speed);
}

}  // namespace korvel
