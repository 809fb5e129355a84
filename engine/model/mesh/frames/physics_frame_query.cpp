/*
 * Decides whether frames are physics-driven, asking an installed query first and the bone physics
 * hook otherwise.
 */
#include "engine/model/mesh/frames/physics_frame_query.h"

#include "engine/model/mesh/frames/frame_walk.h"
#include "engine/model/mesh/frames/mesh_physics_hooks.h"

namespace {
PhysicsFrameQuery g_query = nullptr;
}

void SetPhysicsFrameQuery(PhysicsFrameQuery query) { g_query = query; }

bool IsPhysicsDrivenFrame(const char* frameName, int meshSlot) {
  if (!frameName) return false;
  if (g_query) return g_query(frameName, meshSlot);
  const MeshPhysicsHooks& hooks = GetMeshPhysicsHooks();
  return hooks.isPhysicsFrame && hooks.isPhysicsFrame(frameName, meshSlot);
}

bool ModelHasPhysics(const SkinFrame* root) {
  // The walk stops at the first enabled block, so a stopped walk means physics; a null root gives
  // false.
  return !WalkFramesChildrenFirst(const_cast<SkinFrame*>(root), [](SkinFrame* f) { return f->Physics.enabled == 0; });
}
