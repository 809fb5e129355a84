// The sprite object and the sprite layer: made at engine start, released at
// shutdown, and taken through the device-loss protocol.
#include "engine/scene/sprites.h"

#include "engine/graphics/device_holder.h"
#include "engine/graphics/render_texture.h"
#include "engine/graphics/texture_table.h"
#include "engine/limits.h"
#include "engine/util/trace.h"
#include "platform/d3dx/sprite.h"

namespace {

d3dx::Sprite* g_sprite = nullptr;
gfx::Texture* g_layerTexture = nullptr;
gfx::Surface* g_layerSurface = nullptr;
// The size outlives the layer itself, so RecreateSpriteLayer can rebuild it after a release.
int g_layerWidth = kSpriteLayerWidth;
int g_layerHeight = kSpriteLayerHeight;

}  // namespace

int CreateSpriteSystem(int layerWidth, int layerHeight) {
  // Stored before anything is created, so the new size remains even when this call fails.
  if (layerWidth != -1) g_layerWidth = layerWidth;
  if (layerHeight != -1) g_layerHeight = layerHeight;
  gfx::Device* device = CD3DDeviceHolder::GetDevice();
  // The old object goes first because CreateSprite writes its result over the pointer.
  d3dx::SafeRelease(g_sprite);
  if (!device || d3dx::Failed(d3dx::CreateSprite(device, &g_sprite))) {
    EngineTrace("スプライト初期化失敗\n");
    return 0;
  }
  if (!CreateSpriteLayer(g_layerWidth, g_layerHeight)) {
    EngineTrace("スプライト面初期化失敗\n");
    // The sprite object made above is kept here; ReleaseSpriteSystem frees it.
    return 0;
  }
  return 1;
}

void ReleaseSpriteSystem() {
  d3dx::SafeRelease(g_sprite);
  ReleaseSpriteLayer();
}

void ReleaseSpriteLayer() {
  ReleaseAndClear(g_layerSurface);
  ReleaseAndClear(g_layerTexture);
}

// The old layer is released before the size test, so a refused size leaves no layer. The size
// given is not stored: a later RecreateSpriteLayer goes back to the stored one.
int CreateSpriteLayer(int width, int height) {
  ReleaseSpriteLayer();
  if (width <= 0 || height <= 0) return 0;
  const gfx::Result r = CreateRenderTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                            gfx::fmt::kA8R8G8B8, gfx::usage::kRenderTarget, &g_layerTexture,
                                            &g_layerSurface);
  return gfx::Succeeded(r) && g_layerSurface ? 1 : 0;
}

int RecreateSpriteLayer() { return CreateSpriteLayer(g_layerWidth, g_layerHeight); }

void SpriteOnLostDevice() {
  // There is no object before CreateSpriteSystem or after a failed creation, so device events may
  // find null.
  if (g_sprite) g_sprite->OnLostDevice();
}

void SpriteOnResetDevice() {
  if (g_sprite) g_sprite->OnResetDevice();
}

gfx::Texture* GetSpriteLayerTexture() { return g_layerTexture; }
gfx::Surface* GetSpriteLayerSurface() { return g_layerSurface; }
d3dx::Sprite* GetSpriteObject() { return g_sprite; }
int GetSpriteLayerWidth() { return g_layerWidth; }
int GetSpriteLayerHeight() { return g_layerHeight; }
// The existing texture keeps its size, but DrawSpritesToSurface scales by the new value at once:
// width 800 on a 1600-pixel surface gives a factor of 2.
void SetSpriteLayerWidth(int width) { g_layerWidth = width; }
void SetSpriteLayerHeight(int height) { g_layerHeight = height; }
