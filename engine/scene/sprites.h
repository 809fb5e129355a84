// The sprite system: the shared sprite object (a batcher that draws image
// rectangles scaled, blended, at the summed positions of their parent chains),
// the sprite layer (a render-target texture the frame renderer composites), and
// the passes that draw the sprite table (engine/scene/sprite_table.h).
//
// Two ways to draw a sprite:
// - as a pre-transformed quad of its own (rotation, flips, pivot, per-sprite
//   blending and filtering): layered sprites while the 3D frame is drawn, the
//   others collected then and drawn after the frame, over everything;
// - through the sprite object: layered sprites into the sprite layer, the
//   others onto another surface (the editors' window frame).
// No locks: everything runs on the thread that drives the device.
#pragma once

#include <cstdint>

#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"

namespace d3dx {
class Sprite;
}

// ---------------------------------------------------------------- set-up and device events

// Stores the layer size (-1 keeps the stored value; 1024 x 768 at start), makes
// the sprite object and the layer; 1 when both were made. A failure is only
// traced: the drawing passes then draw nothing.
int CreateSpriteSystem(int layerWidth, int layerHeight);
// Releases the sprite object, the layer's texture and its surface.
void ReleaseSpriteSystem();
// Before a device reset: release the layer, tell the sprite object.
void ReleaseSpriteLayer();
void SpriteOnLostDevice();
// After a device reset: tell the sprite object, re-create the layer at its stored
// size; 1 on success, 0 when the layer cannot be made.
void SpriteOnResetDevice();
int RecreateSpriteLayer();
// Releases the old layer and makes a width x height A8R8G8B8 render target; 1 on success.
int CreateSpriteLayer(int width, int height);

// The layer's texture and level-0 surface (null while there is none), the
// sprite object (null while there is none).
gfx::Texture* GetSpriteLayerTexture();
gfx::Surface* GetSpriteLayerSurface();
d3dx::Sprite* GetSpriteObject();
// The stored layer size; a new value is used by the next RecreateSpriteLayer or
// CreateSpriteSystem and by DrawSpritesToSurface.
int GetSpriteLayerWidth();
int GetSpriteLayerHeight();
void SetSpriteLayerWidth(int width);
void SetSpriteLayerHeight(int height);

// ---------------------------------------------------------------- drawing

// Fills the shared list with every shown, in-use, layered sprite; the count (0
// when the sprite object does not exist).
int ListVisibleSprites();
// A number that stays the same while DrawSpriteBatch would draw the same
// picture: the layered sprites' records, positions, images and textures
// (each texture's identity and the version of its contents). Fills the shared
// list as ListVisibleSprites does.
uint64_t LayeredSpritesFingerprint();
// The same for what DrawSpritesToSurface would draw onto `surface`: the
// sprites that are not layered, the layer's size and the surface's. Fills the
// shared list with those sprites.
uint64_t OverlaySpritesFingerprint(const gfx::Surface* surface);
// Onto the current target (the layer): the listed layered sprites through the
// sprite object, sorted by depth; the count, 0 when nothing qualifies or a draw failed.
int DrawSpriteBatch();
// The quad pass during the 3D frame: every shown, in-use, layered sprite as a
// quad in table order; the other shown, in-use sprites go to the shared list.
void DrawSpritesDirect();
// The quad pass over the list DrawSpritesDirect collected, sorted by depth
// (after the frame, over everything).
void DrawDeferredSprites();
// Every shown, in-use sprite that is not layered through the sprite object onto
// the current target `surface`, positions and sizes scaled from the layer size
// to the surface size, the target keeping the larger alpha; the count, 0 when
// the sprite object is missing or a draw failed.
int DrawSpritesToSurface(gfx::Surface* surface);

// The shared list and its count (the last pass's).
const uint16_t* GetSpriteList();
int GetSpriteListCount();
