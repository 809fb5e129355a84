// The instance slot table: settings that live on the instance's mesh (pose
// only, render targets, texture override).
#include <algorithm>

#include "engine/limits.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"

namespace {

// Null covers two cases, an empty instance slot and an instance whose mesh slot holds no mesh, so
// one check in the callers handles both.
CSkinMesh9* MeshOf(int slot) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  return i ? i->GetMesh() : nullptr;
}

// The pointer leads into the mesh's own target record. It is good only as long as the mesh lives,
// and instances placed from the same mesh slot share it.
RenderTexture* CharMapOf(int slot) {
  CSkinMesh9* mesh = MeshOf(slot);
  return mesh ? &mesh->GetRenderTargets().m_pShadowTex : nullptr;
}

RenderTexture* DropShadowOf(int slot) {
  CSkinMesh9* mesh = MeshOf(slot);
  return mesh ? &mesh->GetRenderTargets().m_pShadowTexSub : nullptr;
}

}  // namespace

void SetMeshSlotsPoseOnly(int firstMeshSlot, int lastMeshSlot, int flag) {
  const int last = std::min(lastMeshSlot, kMeshSlotCount - 1);
  // Both ends are clamped to the table, so -5..3 visits slots 0 to 3, and a first slot above the
  // last visits none.
  for (int s = std::max(firstMeshSlot, 0); s <= last; ++s) {
    if (CSkinMesh9* mesh = GetSkinMeshSlot(s)) mesh->SetPoseOnly(flag);
  }
}

// The flag sits on the mesh, so it also changes for other instances that use the same mesh slot.
void SetInstancePoseOnly(int slot, int flag) {
  if (CSkinMesh9* mesh = MeshOf(slot)) mesh->SetPoseOnly(flag);
}

int IsInstancePoseOnly(int slot) {
  CSkinMesh9* mesh = MeshOf(slot);
  return mesh ? mesh->IsPoseOnly() : 1;
}

gfx::Texture* GetInstanceCharMapTexture(int slot) {
  RenderTexture* t = CharMapOf(slot);
  return t ? t->texture : nullptr;
}

gfx::Surface* GetInstanceCharMapSurface(int slot) {
  RenderTexture* t = CharMapOf(slot);
  return t ? t->surface : nullptr;
}

gfx::Texture* GetInstanceDropShadowTexture(int slot) {
  RenderTexture* t = DropShadowOf(slot);
  return t ? t->texture : nullptr;
}

gfx::Surface* GetInstanceDropShadowSurface(int slot) {
  RenderTexture* t = DropShadowOf(slot);
  return t ? t->surface : nullptr;
}

void SetInstanceTextureOverride(int slot, gfx::Texture* texture, const char* containerName) {
  if (CSkinMesh9* mesh = MeshOf(slot)) mesh->SetTextureOverride(texture, containerName);
}
