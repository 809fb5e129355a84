// The two shadow-map-sized targets every skinned mesh may have: its character
// map (m_pShadowTex) and its drop-shadow target (m_pShadowTexSub), each with a
// presence flag that says the mesh wants it. The mesh owns them; the mesh slot
// table registers each slot's mesh's targets here so that the device-loss
// handling can reach them without knowing about meshes.
#pragma once

#include <cstdint>

#include "engine/graphics/render_texture.h"

struct MeshShadowTargets {
  RenderTexture m_pShadowTex;
  uint8_t hasShadowTex = 0;
  RenderTexture m_pShadowTexSub;
  uint8_t hasShadowTexSub = 0;
};

// The targets of the mesh in slot 0..255; null when the slot holds no mesh.
MeshShadowTargets* GetMeshShadowTargets(int meshSlot);
// Registers the targets of the mesh a slot now holds (null when it holds none).
void SetMeshSlotTargets(int meshSlot, MeshShadowTargets* targets);

// For every occupied mesh slot: release both targets and clear their flags.
void FreeAllDropShadowMaps();
// For every occupied mesh slot: create the drop-shadow target, then the
// character map, at the shadow map size; a target that cannot be made has its
// flag cleared.
void AllocAllDropShadowMaps();
