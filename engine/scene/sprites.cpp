#include "engine/scene/sprites.h"

// The sprite tables and their drawing are not built yet: the system has no sprite
// object and no layer of its own, so there is nothing to make or release.
namespace {
int g_layerWidth = 0;
int g_layerHeight = 0;
}  // namespace

void ResetSpriteImages() {}
void ResetSprites() {}
int CreateSpriteSystem(int layerWidth, int layerHeight) {
  g_layerWidth = layerWidth;
  g_layerHeight = layerHeight;
  return 1;
}
void ReleaseSpriteSystem() {}
int GetSpriteLayerWidth() { return g_layerWidth; }
int GetSpriteLayerHeight() { return g_layerHeight; }
void ReleaseSpriteLayer() {}
void SpriteOnLostDevice() {}
void SpriteOnResetDevice() {}
int RecreateSpriteLayer() { return 1; }

// No sprite is ever in use, so the passes have nothing to list or draw.
int ListVisibleSprites() { return 0; }
int DrawSpriteBatch() { return 0; }
void DrawSpritesDirect() {}
gfx::Texture* GetSpriteLayerTexture() { return nullptr; }
gfx::Surface* GetSpriteLayerSurface() { return nullptr; }
