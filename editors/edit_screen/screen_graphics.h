// What the editing screen asks of the engine's textures and sprites, behind
// one interface: the screen logic stays testable without a device, and the
// program plugs in the engine's own tables. The calls mirror the engine's
// sprite-image and sprite tables (an image here is a sheet cell).
#pragma once

#include <cstddef>
#include <cstdint>

// Texture formats the screen creates its textures in.
enum class ScreenTextureFormat { kA8R8G8B8, kR8G8B8 };

class ScreenGraphics {
 public:
  virtual ~ScreenGraphics() = default;

  // Creates the texture of a slot from a BMP file image in memory, at a
  // logical size; false when it cannot be made (the slot then holds none).
  virtual bool CreateTextureFromMemory(int slot, const uint8_t* fileImage, size_t size, ScreenTextureFormat format,
                                       int width, int height) = 0;
  // A number that names the texture a slot holds now and no other texture
  // ever, or 0 when the slot holds none or the graphics cannot tell: a
  // canvas is uploaded again unless its slot still holds the very texture
  // made from the same pixels.
  virtual uint64_t TextureSerial(int) const { return 0; }
  // Cell n: the rectangle (x, y, w, h) of the texture in a slot.
  virtual void SetSpriteCell(int cell, int textureSlot, int x, int y, int w, int h) = 0;
  // Sprite n shows cell at (x, y) with depth, scale 1, white and opaque, shown.
  // kind is the engine's flag word (1 opaque, 17 alpha-blended). A cell of -1
  // is stored as is: the sprite draws nothing.
  virtual void SetSprite(int sprite, int kind, double x, double y, double depth, int cell) = 0;
  virtual void SetSpriteCellNumber(int sprite, int cell) = 0;
  virtual void SetSpritePosition(int sprite, int x, int y) = 0;
  virtual void ShowSprite(int sprite) = 0;
  virtual void HideSprite(int sprite) = 0;
  // Marks the sprite for the engine's direct-draw pass.
  virtual void SetSpriteDirectDraw(int sprite) = 0;
  // Whether the sprite is shown (a screen without a device shows nothing).
  virtual bool IsSpriteShown(int) const { return false; }
};

// A screen without a device: every call is accepted and forgotten.
class NullScreenGraphics : public ScreenGraphics {
 public:
  bool CreateTextureFromMemory(int, const uint8_t*, size_t, ScreenTextureFormat, int, int) override { return true; }
  void SetSpriteCell(int, int, int, int, int, int) override {}
  void SetSprite(int, int, double, double, double, int) override {}
  void SetSpriteCellNumber(int, int) override {}
  void SetSpritePosition(int, int, int) override {}
  void ShowSprite(int) override {}
  void HideSprite(int) override {}
  void SetSpriteDirectDraw(int) override {}
};
