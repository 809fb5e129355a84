// The two shadow-map-sized targets every skinned mesh slot may have: its
// character map (m_pShadowTex) and its drop-shadow target (m_pShadowTexSub), each
// with a presence flag that says the mesh wants it.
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
// Marks a mesh slot as holding a mesh or not (the mesh slot table does this as
// it loads and frees models).
void SetMeshSlotOccupied(int meshSlot, bool occupied);

// For every occupied mesh slot: release both targets and clear their flags.
void FreeAllDropShadowMaps();
// For every occupied mesh slot: create the drop-shadow target, then the
// character map, at the shadow map size; a target that cannot be made has its
// flag cleared.
void AllocAllDropShadowMaps();
