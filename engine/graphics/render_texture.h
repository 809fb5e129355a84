// A render-target texture held together with its level-0 surface, the way every
// off-screen target of the engine is kept.
#pragma once

#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"

struct RenderTexture {
  gfx::Texture* texture = nullptr;
  gfx::Surface* surface = nullptr;

  bool Exists() const { return texture != nullptr || surface != nullptr; }
  // Releases the surface, then the texture, and clears both.
  void Release();
  // Makes a one-level texture of the size and format and takes its surface;
  // false (both left null) on failure.
  bool Create(uint32_t width, uint32_t height, uint32_t format);
};

// Releases *p when set and clears it.
template <typename T>
void ReleaseAndClear(T*& p) {
  if (p) {
    p->Release();
    p = nullptr;
  }
}
