#include "engine/render/sprite_overlay.h"

#include "engine/graphics/device_holder.h"
#include "engine/graphics/render_states.h"
#include "engine/scene/sprites.h"
#include "engine/view/lights.h"
#include "platform/gfx/device.h"

namespace {

// Makes the surface the render target with a viewport over all of it; false
// when there is no device or no surface to draw onto.
bool TargetSurface(gfx::Surface* surface) {
  gfx::Device* device = CD3DDeviceHolder::GetDevice();
  if (!device || !surface) return false;
  device->SetRenderTarget(0, surface);
  SetViewportFromSurface(surface);
  return true;
}

}  // namespace

void DrawSpritesOnto(gfx::Surface* surface, const gfx::Rect* inside) {
  if (!TargetSurface(surface)) return;
  SetPointFilter();
  SetTextureClamp();
  DisableAlphaBlend();
  SetTextureOnly();
  SetDefaultRaster();
  DisableDepth();
  ApplyLight0();
  SetPointFilter();
  // The new target brought a scissor rectangle of all of it.
  if (inside) {
    CD3DDeviceHolder::GetDevice()->SetScissorRect(inside);
    CD3DDeviceHolder::SetRenderState(gfx::rs::kScissorTestEnable, 1);
  }
  DrawSpritesToSurface(surface);
  if (inside) CD3DDeviceHolder::SetRenderState(gfx::rs::kScissorTestEnable, 0);
  DisableAlphaBlend();
  SetTextureOnly();
}

void DrawDeferredSpritesOnto(gfx::Surface* surface) {
  if (!TargetSurface(surface)) return;
  SetTextureClamp();
  SetDefaultRaster();
  DrawDeferredSprites();
  DisableAlphaBlend();
  SetTextureOnly();
}
