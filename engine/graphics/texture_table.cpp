#include "engine/graphics/texture_table.h"

#include "engine/graphics/device.h"
#include "platform/gfx/device.h"

namespace {

TextureSlot g_slots[kTextureSlotCount + 2];

}  // namespace

void ClearTextureTable() {
  for (int i = 0; i < kTextureSlotCount; ++i) {
    TextureSlot& s = g_slots[i];
    s.texture = nullptr;
    s.loaded = 0;
    s.references = 0;
    s.borrowed = 0;
  }
}

void ReleaseAllTextures() {
  for (int i = 0; i < kTextureSlotCount; ++i) {
    TextureSlot& s = g_slots[i];
    if (!s.texture) continue;
    if (!s.borrowed) s.texture->Release();
    s = TextureSlot{};
  }
}

TextureSlot* GetTextureSlotRecord(int slot) {
  return slot >= 0 && slot < kTextureSlotCount + 2 ? &g_slots[slot] : nullptr;
}

void PrepareFixedTextureSlots() {
  for (int slot : {kFixedTextureSlotMain, kFixedTextureSlotSub}) {
    TextureSlot& s = g_slots[slot];
    s.width = kFixedTextureSize;
    s.height = kFixedTextureSize;
    s.loaded = 1;
  }
}

void SetFixedTextureSlot(int slot, gfx::Texture* texture, gfx::Surface* surface) {
  if (slot != kFixedTextureSlotMain && slot != kFixedTextureSlotSub) return;
  g_slots[slot].texture = texture;
  g_slots[slot].surface = surface;
}

void ClearFixedTextureSlots() {
  for (int slot : {kFixedTextureSlotMain, kFixedTextureSlotSub}) {
    g_slots[slot].texture = nullptr;
    g_slots[slot].surface = nullptr;
  }
}

gfx::Result CreateRenderTexture(uint32_t width, uint32_t height, uint32_t format, uint32_t usage,
                                gfx::Texture** texture, gfx::Surface** surface) {
  *texture = nullptr;
  *surface = nullptr;
  gfx::Device* device = GetD3DDevice();
  if (!device) return gfx::Result::InvalidCall;
  gfx::Result r = device->CreateTexture(width, height, 1, usage, format, gfx::pool::kDefault, texture);
  if (gfx::Failed(r)) return r;
  r = (*texture)->GetSurfaceLevel(0, surface);
  if (gfx::Failed(r)) {
    (*texture)->Release();
    *texture = nullptr;
  }
  return r;
}

gfx::Result CreateDepthSurface(uint32_t width, uint32_t height, uint32_t format, gfx::Surface** surface) {
  *surface = nullptr;
  gfx::Device* device = GetD3DDevice();
  if (!device) return gfx::Result::InvalidCall;
  // The device hands out depth surfaces already holding Z 0, which is the clear.
  return device->CreateDepthStencilSurface(width, height, format, gfx::msaa::kNone, 0, false, surface);
}
