/*
 * Answers whether a frame is physics-driven, from the installed query or else the bone physics; a
 * null name gives false.
 */
#include "engine/model/mesh/physics_frame_query.h"

#include "engine/model/physics/bone_physics.h"

namespace {
PhysicsFrameQuery g_query = nullptr;
}

void SetPhysicsFrameQuery(PhysicsFrameQuery query) { g_query = query; }

bool IsPhysicsDrivenFrame(const char* frameName, int meshSlot) {
  if (!frameName) return false;
  return g_query ? g_query(frameName, meshSlot) : IsMeshSlotPhysicsFrame(frameName, meshSlot);
}
