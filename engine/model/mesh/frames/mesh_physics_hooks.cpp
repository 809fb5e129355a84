/*
 * Keeps one process-wide copy of the hooks, handed out by reference.
 */
#include "engine/model/mesh/frames/mesh_physics_hooks.h"

namespace {
MeshPhysicsHooks g_hooks;
}

void SetMeshPhysicsHooks(const MeshPhysicsHooks& hooks) { g_hooks = hooks; }

const MeshPhysicsHooks& GetMeshPhysicsHooks() { return g_hooks; }
