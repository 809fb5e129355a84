/*
 * Supplies flip-book textures with a time, a wrap flag and a speed factor: the installed callback
 * finds the instance by mesh slot number and passes it to the reader, which also serves callers
 * that already hold an instance.
 */
#include "engine/model/instance/instance_texture_clock.h"

#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/clock/time_ctrl.h"
#include "engine/model/mesh/draw/texture_animation.h"

void InstallTextureAnimationClock() { SetTextureAnimationClockSource(&InstanceTextureAnimationClock); }

bool InstanceTextureAnimationClock(int meshSlot, TextureAnimationClock* clock) {
  // The clock belongs to whatever instance holds the slot of the same number.
  CSkinMeshInstance* instance = GetMeshInstance(meshSlot);
  return instance && InstanceTextureClock(*instance, clock);
}

bool InstanceTextureClock(CSkinMeshInstance& instance, TextureAnimationClock* clock) {
  // On false *clock is left untouched.
  if (!instance.GetClock()) return false;
  clock->time = instance.GetClock()->GetTime();
  clock->looping = instance.IsLoopClock();
  clock->timeScale = instance.TrackSpeedFactor;
  return true;
}
