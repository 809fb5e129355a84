/*
 * Works directly on sprite table records, looked up by number; a number without a record makes a
 * setter do nothing and the alpha query return 0.
 */
#include "engine/scene/weather_sprites.h"

#include "engine/graphics/texture_table.h"
#include "engine/scene/sprite_table.h"

void ShowImageSprite(const char* name, int slot, int n, int width, int height) {
  const SpriteRecord* s = GetSpriteRecord(n);
  // Checked first, so an unknown number leaves the texture slot untouched.
  if (!s) return;
  if (s->inUse) ResetSprite(n);
  LoadTextureToSlot(name, static_cast<short>(slot), 0, static_cast<short>(width), static_cast<short>(height));
  SetSpriteImage(n, static_cast<int16_t>(slot), 0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height));
  SetSprite(n, kSpriteBlend, 0, 0, 0, 0, 0, static_cast<uint32_t>(n));
}

void SetSpritePosition(int n, double x, double y) {
  if (SpriteRecord* s = GetSpriteRecord(n)) {
    s->x = x;
    s->y = y;
  }
}

void GetSpritePosition(int n, double* x, double* y) {
  const SpriteRecord* s = GetSpriteRecord(n);
  // The outputs keep their old values here, so callers should initialise them.
  if (!s || !x || !y) return;
  *x = s->x;
  *y = s->y;
}

void SetSpriteAlpha(int n, uint8_t alpha) {
  if (SpriteRecord* s = GetSpriteRecord(n)) {
    // Blending is switched on along with the alpha byte, even for 255.
    s->flags |= kSpriteBlend;
    s->colour[3] = alpha;
  }
}

uint8_t GetSpriteAlpha(int n) {
  const SpriteRecord* s = GetSpriteRecord(n);
  return s ? s->colour[3] : 0;
}
