/*
 * Keeps one replaceable function pointer; without a query or a name the answer is false.
 */
#include "engine/model/physics_frame_query.h"

namespace {
PhysicsFrameQuery g_query = nullptr;
}

void SetPhysicsFrameQuery(PhysicsFrameQuery query) { g_query = query; }

bool IsPhysicsDrivenFrame(const char* frameName, int meshSlot) {
  return g_query && frameName && g_query(frameName, meshSlot);
}
