#include "editors/view/engine_screen_graphics.h"

#include <cstdint>
#include <limits>

#include "engine/graphics/texture_table.h"
#include "engine/scene/sprite_table.h"
#include "platform/gfx/types.h"

bool EngineScreenGraphics::CreateTextureFromMemory(int slot, const uint8_t* fileImage, size_t size,
                                                   ScreenTextureFormat format, int width, int height) {
  if (size > std::numeric_limits<uint32_t>::max()) return false;
  const uint32_t engineFormat = format == ScreenTextureFormat::kR8G8B8 ? kTextureFormatR8G8B8 : gfx::fmt::kA8R8G8B8;
  return ::CreateTextureFromMemory(slot, fileImage, static_cast<uint32_t>(size), engineFormat, width, height);
}

uint64_t EngineScreenGraphics::TextureSerial(int slot) const {
  const gfx::Texture* texture = GetTexture(slot);
  return texture ? texture->Serial() : 0;
}

void EngineScreenGraphics::SetSpriteCell(int cell, int textureSlot, int x, int y, int w, int h) {
  // The editors pass 0, 0 and 1 as the three values the image table keeps unread.
  SetSpriteImage(cell, static_cast<int16_t>(textureSlot), static_cast<int16_t>(x), static_cast<int16_t>(y),
                 static_cast<int16_t>(w), static_cast<int16_t>(h), 0, 0, 1);
}

void EngineScreenGraphics::SetSprite(int sprite, int kind, double x, double y, double depth, int cell) {
  ::SetSprite(sprite, static_cast<uint32_t>(kind), x, y, depth, 0, 0, static_cast<uint32_t>(cell));
}

void EngineScreenGraphics::SetSpriteCellNumber(int sprite, int cell) {
  SetSpriteImageNumber(sprite, static_cast<uint32_t>(cell));
}

void EngineScreenGraphics::SetSpritePosition(int sprite, int x, int y) { SetSpritePosition2D(sprite, x, y); }

void EngineScreenGraphics::ShowSprite(int sprite) { ::ShowSprite(sprite); }

void EngineScreenGraphics::HideSprite(int sprite) { ::HideSprite(sprite); }

// The engine's layered sprites are its direct-draw sprites: the frame puts
// them into the sprite layer under the 3D picture, so the background lies
// behind the character and the other elements are drawn over both.
void EngineScreenGraphics::SetSpriteDirectDraw(int sprite) { SetSpriteLayered(sprite, 1); }

bool EngineScreenGraphics::IsSpriteShown(int sprite) const { return ::IsSpriteShown(sprite) != 0; }
