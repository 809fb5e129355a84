// The sprite system as the device start-up, shutdown and loss protocol and the
// frame renderer see it: table resets, the sprite object with its layer, their
// loss hooks, and the frame renderer's two sprite passes.
#pragma once

#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"

// Clears all 2048 sprite images / all 2048 sprites.
void ResetSpriteImages();
void ResetSprites();
// Makes the sprite object and its layer of width x height; 1 on success, 0 on failure.
int CreateSpriteSystem(int layerWidth, int layerHeight);
// Releases the sprite object and the layer.
void ReleaseSpriteSystem();
// The stored layer size.
int GetSpriteLayerWidth();
int GetSpriteLayerHeight();
// Before a device reset: release the layer's texture and surface, tell the sprite object.
void ReleaseSpriteLayer();
void SpriteOnLostDevice();
// After a device reset: tell the sprite object, re-create the layer at its stored
// size; 1 on success, 0 when the layer cannot be made.
void SpriteOnResetDevice();
int RecreateSpriteLayer();

// Lists every shown, in-use, layered sprite; the count (0 while there are none).
int ListVisibleSprites();
// Draws the listed sprites onto the sprite layer (the current target); the count.
int DrawSpriteBatch();
// The quad pass during the 3D frame: layered sprites as quads, the others
// collected for after the frame.
void DrawSpritesDirect();
// The sprite layer's texture and its level-0 surface (null while there is none).
gfx::Texture* GetSpriteLayerTexture();
gfx::Surface* GetSpriteLayerSurface();
