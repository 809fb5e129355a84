// The two fixed tables of the engine's 2D pictures: sprite images (a rectangle
// of a texture-table slot) and sprites (an image placed on the screen with
// scale, rotation, colour, flips and blending). Captions, the weather, the
// window frame and the character editors' screens take their pictures from them.
//
// Sprite numbers are taken as unsigned 16-bit values (so -1 is 65535) and
// tested against the table size; image numbers are tested as they are. Every
// setter ignores a number outside its table and every getter then returns its
// default. No lock: the tables are used on the thread that drives the device.
#pragma once

#include <cstdint>

#include "engine/limits.h"

struct SpriteImageRecord {
  int16_t x = 0, y = 0;           // top-left corner in the texture, texels
  int16_t width = 0, height = 0;  // rectangle size, texels
  int16_t reserved[3] = {};       // stored as given, never read
  int16_t textureSlot = 0;        // texture-table slot; -1 = no texture
  uint8_t inUse = 0;
};

// Sprite flag bits.
inline constexpr uint32_t kSpriteFlipX = 2;
inline constexpr uint32_t kSpriteFlipY = 4;
inline constexpr uint32_t kSpriteRotate = 8;
inline constexpr uint32_t kSpriteBlend = 16;   // the sprite's own blend factors
inline constexpr uint32_t kSpriteLinear = 32;  // bilinear filtering, else point

struct SpriteRecord {
  uint32_t flags = 1;
  double x = 0, y = 0;  // screen position of the pivot, pixels
  double depth = 0;     // sort key and the quad's screen z
  int32_t layered = 0;
  double scaleX = 1, scaleY = 1;
  int16_t pivotX = 0, pivotY = 0;  // texels from the image's top-left corner
  uint32_t image = 0;              // low 16 bits used for quads
  uint8_t colour[4] = {255, 255, 255, 255};  // blue, green, red, alpha
  float rotation = 0;                        // degrees, with kSpriteRotate
  uint32_t srcBlend = 5, destBlend = 6;      // used with kSpriteBlend
  uint8_t shown = 0;
  uint8_t inUse = 0;
  int32_t parent = -1;  // sprite whose position adds to this one's; -1 none
};

// ---------------------------------------------------------------- images

// Clears every image record; the table size.
int ResetSpriteImages();
void ClearSpriteImage(int n);
// Fills image n and marks it in use.
void SetSpriteImage(int n, int16_t textureSlot, int16_t x, int16_t y, int16_t width, int16_t height,
                    int16_t reserved0 = 0, int16_t reserved1 = 0, int16_t reserved2 = 0);
void SetSpriteImageSize(int n, int16_t width, int16_t height);
// Both outputs must be given; nothing for an image outside the table.
void GetSpriteImageSize(int n, int* width, int* height);
// An image outside the table reads as in use (so nobody picks it).
uint8_t IsSpriteImageInUse(int n);
void SetSpriteImageInUse(int n, uint8_t flag);
// First image not in use, or -1; the number of images not in use.
int FindFreeSpriteImage();
int CountFreeSpriteImages();
// The record, or null outside the table.
const SpriteImageRecord* GetSpriteImageRecord(int n);

// ---------------------------------------------------------------- sprites

// Every sprite to its defaults; the table size.
int ResetSprites();
void ResetSprite(int n);
// Stores flags, position, depth, pivot and image with scale (1, 1), white
// opaque colour, rotation 0, blend factors 5 / 6, shown and in use; the layered
// flag and the parent stay.
void SetSprite(int n, uint32_t flags, double x, double y, double depth, int16_t pivotX, int16_t pivotY,
               uint32_t image);
void SetSpriteImageNumber(int n, uint32_t image);
void SetSpritePositionF(int n, float x, float y, float depth);
// Depth unchanged.
void SetSpritePosition2D(int n, int x, int y);
void SetSpriteScale(int n, float scaleX, float scaleY);
// x, y, depth; (0, 0, 0) outside the table.
void GetSpritePositionF(int n, float out[3]);
// The coordinate truncated toward zero; 0 outside the table.
int GetSpriteX(int n);
int GetSpriteY(int n);
void ShowSprite(int n);
void HideSprite(int n);
uint8_t IsSpriteShown(int n);
void SetSpriteParent(int n, int parent);
// 1 when the flag's low byte is nonzero, else 0.
void SetSpriteLayered(int n, int flag);
// The size of the sprite's image when the image is in use and its slot holds a
// texture; (0, 0) otherwise.
void GetSpriteSize(int n, int* width, int* height);
// First sprite not in use, or -1.
int FindFreeSprite();
// The record, or null outside the table (after the unsigned 16-bit reading);
// for the fields without a setter of their own (rotation, colour, blending).
SpriteRecord* GetSpriteRecord(int n);

// ---------------------------------------------------------------- list helpers

// Orders a list of sprite numbers so that the largest depth comes first (drawn
// first, behind the others), with the table's exchange sort: equal depths are
// not kept in their listed order.
void SortSpritesByDepth(uint16_t* list, int count);
// The position the sprite is drawn at when parents count: its own x and y plus
// those of its parent chain; its own position alone when a parent in the chain
// is not in use, lies outside the table, or the chain runs into a cycle.
void SpriteChainPosition(int n, double* x, double* y);
