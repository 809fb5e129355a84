// The sprite system as the device start-up, shutdown and loss protocol see it:
// table resets, the sprite object with its layer, and their loss hooks.
#pragma once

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
