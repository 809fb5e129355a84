/*
 * Maps mesh slots to shadow target records and creates or frees both textures of each registered
 * record in one sweep. Records must be registered with SetMeshSlotTargets first, as empty slots
 * are skipped.
 */
#include "engine/graphics/mesh_shadow_targets.h"

#include "engine/graphics/effect_buffers.h"
#include "engine/limits.h"
#include "platform/gfx/types.h"

namespace {

// Nothing here deletes the records, so clear a slot with null before its record is destroyed.
MeshShadowTargets* g_meshTargets[kMeshSlotTableSize] = {};

bool CreateShadowTarget(RenderTexture& target) {
  return target.Create(static_cast<uint32_t>(ShadowMapWidth), static_cast<uint32_t>(ShadowMapHeight),
                       gfx::fmt::kA8R8G8B8);
}

}  // namespace

MeshShadowTargets* GetMeshShadowTargets(int meshSlot) {
  if (meshSlot < 0 || meshSlot >= kMeshSlotTableSize) return nullptr;
  return g_meshTargets[meshSlot];
}

void SetMeshSlotTargets(int meshSlot, MeshShadowTargets* targets) {
  if (meshSlot < 0 || meshSlot >= kMeshSlotTableSize) return;
  g_meshTargets[meshSlot] = targets;
}

void FreeAllDropShadowMaps() {
  for (int i = 0; i < kMeshSlotTableSize; ++i) {
    MeshShadowTargets* t = GetMeshShadowTargets(i);
    if (!t) continue;
    t->m_pShadowTex.Release();
    t->m_pShadowTexSub.Release();
    // Cleared together with the textures so that the flags never announce a released target.
    t->hasShadowTex = 0;
    t->hasShadowTexSub = 0;
  }
}

void AllocAllDropShadowMaps() {
  for (int i = 0; i < kMeshSlotTableSize; ++i) {
    MeshShadowTargets* t = GetMeshShadowTargets(i);
    if (!t) continue;
    // Each flag records its own result, so one target may exist without the other.
    t->hasShadowTexSub = CreateShadowTarget(t->m_pShadowTexSub) ? 1 : 0;
    t->hasShadowTex = CreateShadowTarget(t->m_pShadowTex) ? 1 : 0;
  }
}
