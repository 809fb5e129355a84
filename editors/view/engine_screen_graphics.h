// The editing screen's textures and sprites in the engine's own tables: the
// texture table holds the sheets and list canvases, the sprite-image table
// the cells and the sprite table the elements and swatches.
#pragma once

#include "editors/edit_screen/screen_graphics.h"

class EngineScreenGraphics : public ScreenGraphics {
 public:
  bool CreateTextureFromMemory(int slot, const uint8_t* fileImage, size_t size, ScreenTextureFormat format,
                               int width, int height) override;
  uint64_t TextureSerial(int slot) const override;
  void SetSpriteCell(int cell, int textureSlot, int x, int y, int w, int h) override;
  void SetSprite(int sprite, int kind, double x, double y, double depth, int cell) override;
  void SetSpriteCellNumber(int sprite, int cell) override;
  void SetSpritePosition(int sprite, int x, int y) override;
  void ShowSprite(int sprite) override;
  void HideSprite(int sprite) override;
  void SetSpriteDirectDraw(int sprite) override;
  bool IsSpriteShown(int sprite) const override;
};
