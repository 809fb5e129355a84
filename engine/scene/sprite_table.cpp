/*
 * Keeps the sprite images and the sprites in two static arrays and gives access to them by number.
 * ImageAt and SpriteAt turn a number into a pointer or null, and the setters test that pointer
 * before they write. Records are linked by number, sprite to image to texture slot and sprite to
 * parent, and a link is looked up when it is needed, so a changed image shows in the sprites that
 * use it. The list helpers reorder a caller's numbers and add up parent positions without changing
 * a record.
 */
#include "engine/scene/sprite_table.h"

#include "engine/graphics/texture_table.h"

namespace {

SpriteImageRecord g_images[kSpriteImageCount];
SpriteRecord g_sprites[kSpriteCount];

SpriteImageRecord* ImageAt(int n) { return n >= 0 && n < kSpriteImageCount ? &g_images[n] : nullptr; }

// Sprite numbers arrive as the 16-bit values the callers hold.
SpriteRecord* SpriteAt(int n) {
  // Only the low 16 bits count: 65536 reads as sprite 0, while ImageAt tests the full signed
  // number.
  const auto u = static_cast<uint16_t>(n);
  return u < kSpriteCount ? &g_sprites[u] : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- images

int ResetSpriteImages() {
  for (SpriteImageRecord& r : g_images) r = SpriteImageRecord{};
  return kSpriteImageCount;
}

void ClearSpriteImage(int n) {
  if (SpriteImageRecord* r = ImageAt(n)) *r = SpriteImageRecord{};
}

void SetSpriteImage(int n, int16_t textureSlot, int16_t x, int16_t y, int16_t width, int16_t height,
                    int16_t reserved0, int16_t reserved1, int16_t reserved2) {
  SpriteImageRecord* r = ImageAt(n);
  if (!r) return;
  r->x = x;
  r->y = y;
  r->width = width;
  r->height = height;
  r->reserved[0] = reserved0;
  r->reserved[1] = reserved1;
  r->reserved[2] = reserved2;
  r->textureSlot = textureSlot;
  // Set even when textureSlot is -1, so FindFreeSpriteImage passes over an image that has no
  // texture.
  r->inUse = 1;
}

void SetSpriteImageSize(int n, int16_t width, int16_t height) {
  if (SpriteImageRecord* r = ImageAt(n)) {
    r->width = width;
    r->height = height;
  }
}

void GetSpriteImageSize(int n, int* width, int* height) {
  const SpriteImageRecord* r = ImageAt(n);
  if (!r || !width || !height) return;
  *width = r->width;
  *height = r->height;
}

uint8_t IsSpriteImageInUse(int n) {
  const SpriteImageRecord* r = ImageAt(n);
  return r ? r->inUse : 1;
}

void SetSpriteImageInUse(int n, uint8_t flag) {
  if (SpriteImageRecord* r = ImageAt(n)) r->inUse = flag;
}

// Finding does not reserve: a second call returns the same number until SetSpriteImage or
// SetSpriteImageInUse marks it.
int FindFreeSpriteImage() {
  for (int i = 0; i < kSpriteImageCount; ++i)
    if (!g_images[i].inUse) return i;
  return -1;
}

int CountFreeSpriteImages() {
  int free = 0;
  for (const SpriteImageRecord& r : g_images) free += r.inUse ? 0 : 1;
  return free;
}

const SpriteImageRecord* GetSpriteImageRecord(int n) { return ImageAt(n); }

// ---------------------------------------------------------------- sprites

int ResetSprites() {
  for (SpriteRecord& r : g_sprites) r = SpriteRecord{};
  return kSpriteCount;
}

void ResetSprite(int n) {
  // Sprites that name this one as parent keep the number; SpriteChainPosition then finds it not in
  // use and gives them their own position alone.
  if (SpriteRecord* r = SpriteAt(n)) *r = SpriteRecord{};
}

// A number taken again without ResetSprite still adds its earlier parent's position and stays in
// its earlier pass.
void SetSprite(int n, uint32_t flags, double x, double y, double depth, int16_t pivotX, int16_t pivotY,
               uint32_t image) {
  SpriteRecord* r = SpriteAt(n);
  if (!r) return;
  r->flags = flags;
  r->x = x;
  r->y = y;
  r->depth = depth;
  r->pivotX = pivotX;
  r->pivotY = pivotY;
  r->image = image;
  r->scaleX = r->scaleY = 1;
  for (uint8_t& c : r->colour) c = 255;
  r->rotation = 0;
  r->srcBlend = 5;
  r->destBlend = 6;
  r->shown = 1;
  r->inUse = 1;
}

void SetSpriteImageNumber(int n, uint32_t image) {
  if (SpriteRecord* r = SpriteAt(n)) r->image = image;
}

void SetSpritePositionF(int n, float x, float y, float depth) {
  if (SpriteRecord* r = SpriteAt(n)) {
    r->x = x;
    r->y = y;
    r->depth = depth;
  }
}

void SetSpritePosition2D(int n, int x, int y) {
  if (SpriteRecord* r = SpriteAt(n)) {
    r->x = x;
    r->y = y;
  }
}

void SetSpriteScale(int n, float scaleX, float scaleY) {
  if (SpriteRecord* r = SpriteAt(n)) {
    r->scaleX = scaleX;
    r->scaleY = scaleY;
  }
}

void GetSpritePositionF(int n, float out[3]) {
  if (!out) return;
  const SpriteRecord* r = SpriteAt(n);
  out[0] = r ? static_cast<float>(r->x) : 0.0f;
  out[1] = r ? static_cast<float>(r->y) : 0.0f;
  out[2] = r ? static_cast<float>(r->depth) : 0.0f;
}

int GetSpriteX(int n) {
  const SpriteRecord* r = SpriteAt(n);
  return r ? static_cast<int>(r->x) : 0;
}

int GetSpriteY(int n) {
  const SpriteRecord* r = SpriteAt(n);
  return r ? static_cast<int>(r->y) : 0;
}

void ShowSprite(int n) {
  if (SpriteRecord* r = SpriteAt(n)) r->shown = 1;
}

void HideSprite(int n) {
  // The record stays in use, so FindFreeSprite does not hand the number out while the sprite is
  // hidden.
  if (SpriteRecord* r = SpriteAt(n)) r->shown = 0;
}

uint8_t IsSpriteShown(int n) {
  const SpriteRecord* r = SpriteAt(n);
  return r ? r->shown : 0;
}

void SetSpriteParent(int n, int parent) {
  if (SpriteRecord* r = SpriteAt(n)) r->parent = parent;
}

void SetSpriteLayered(int n, int flag) {
  // Only the low byte decides: 0x100 stores 0 and 0x101 stores 1.
  if (SpriteRecord* r = SpriteAt(n)) r->layered = (flag & 0xFF) != 0 ? 1 : 0;
}

// Goes from sprite to image to texture slot; the outputs are zeroed first, so a break in that path
// leaves (0, 0). The sprite's scale is not applied.
void GetSpriteSize(int n, int* width, int* height) {
  if (!width || !height) return;
  *width = *height = 0;
  const SpriteRecord* s = SpriteAt(n);
  if (!s) return;
  const SpriteImageRecord* image = ImageAt(static_cast<int>(s->image));
  if (!image || !image->inUse) return;
  const TextureSlot* slot = GetTextureSlotRecord(image->textureSlot);
  if (!slot || !slot->texture) return;
  *width = image->width;
  *height = image->height;
}

int FindFreeSprite() {
  for (int i = 0; i < kSpriteCount; ++i)
    if (!g_sprites[i].inUse) return i;
  return -1;
}

SpriteRecord* GetSpriteRecord(int n) { return SpriteAt(n); }

// ---------------------------------------------------------------- list helpers

void SortSpritesByDepth(uint16_t* list, int count) {
  if (!list) return;
  // Pass a leaves the smallest depth of entries 0 to a at position a. Depths 1, 3, 2 become 2, 3,
  // 1 and then 3, 2, 1. With depths 1, 2, 2 the first pass swaps the outer entries, which reverses
  // the two equal ones. A count below 2 runs no pass.
  for (int a = count - 1; a >= 1; --a)
    for (int i = a - 1; i >= 0; --i)
      if (g_sprites[list[i] % kSpriteCount].depth < g_sprites[list[a] % kSpriteCount].depth) {
        const uint16_t t = list[a];
        list[a] = list[i];
        list[i] = t;
      }
}

// A sprite at (10, 5) with a parent at (100, 50) gives (110, 55). Only positions add up: a
// parent's scale, rotation and shown flag play no part. For a sprite outside the table the outputs
// are left unwritten, so callers set them beforehand.
void SpriteChainPosition(int n, double* x, double* y) {
  const SpriteRecord* s = SpriteAt(n);
  if (!s || !x || !y) return;
  double sx = s->x, sy = s->y;
  int parent = s->parent;
  // A chain longer than the table must revisit a sprite: a cycle, which has no
  // position to add up, so the sprite keeps its own.
  for (int steps = 0; parent != -1; ++steps) {
    const SpriteRecord* p = parent >= 0 && parent < kSpriteCount ? &g_sprites[parent] : nullptr;
    // A broken chain drops the partial sum, including parents already added.
    if (!p || !p->inUse || steps >= kSpriteParentChainLimit) {
      sx = s->x;
      sy = s->y;
      break;
    }
    sx += p->x;
    sy += p->y;
    parent = p->parent;
  }
  *x = sx;
  *y = sy;
}
