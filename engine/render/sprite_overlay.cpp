#include "engine/render/sprite_overlay.h"

#include "engine/graphics/device_holder.h"
#include "engine/graphics/render_states.h"
#include "engine/scene/sprites.h"
#include "engine/view/lights.h"
#include "platform/gfx/device.h"

void DrawSpritesOnto(gfx::Surface* surface) {
  gfx::Device* device = CD3DDeviceHolder::GetDevice();
  if (!device || !surface) return;
  device->SetRenderTarget(0, surface);
  SetViewportFromSurface(surface);
  SetPointFilter();
  SetTextureClamp();
  DisableAlphaBlend();
  SetTextureOnly();
  SetDefaultRaster();
  DisableDepth();
  ApplyLight0();
  SetPointFilter();
  DrawSpritesToSurface(surface);
  DisableAlphaBlend();
  SetTextureOnly();
}

void DrawDeferredSpritesOnto(gfx::Surface* surface) {
  gfx::Device* device = CD3DDeviceHolder::GetDevice();
  if (!device || !surface) return;
  device->SetRenderTarget(0, surface);
  SetViewportFromSurface(surface);
  SetTextureClamp();
  SetDefaultRaster();
  DrawDeferredSprites();
  DisableAlphaBlend();
  SetTextureOnly();
}
