/*
 * Places each part model as a scene object whose number equals its mesh slot, through a hook given
 * to the part mesh loader.
 */
#include "engine/scene/part_scene_objects.h"

#include "engine/model/parts/part_mesh_loading.h"
#include "engine/scene/scene_objects.h"

namespace {

constexpr std::uint32_t kPartObjectFlags = 12;
constexpr std::int16_t kPartDrawMode = 2, kPartEffectMode = 2;

}  // namespace

void PlacePartSceneObject(int slot) {
  SetSceneObject(slot, 0, kPartObjectFlags, 0, 0, 0, 0, 0, 0, kSceneObjectInstance, slot);
  // Must follow SetSceneObject, which resets the effect number to 0.
  SetSceneObjectModes(slot, kPartDrawMode, kPartEffectMode);
}

void InstallPartSceneObjects() { SetPartSceneObjectHook(&PlacePartSceneObject); }
