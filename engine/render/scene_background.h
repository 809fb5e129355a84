// The sprite layer laid under the scene, kept from one frame to the next.
// Drawing the layered sprites and scaling the layer onto the scene target
// (four times its pixels when supersampled) are a large share of a frame in
// which only the characters move. While the layered sprites, the clear colour,
// the layer and the target stay the same, the picture laid by the last frame
// is copied back instead; the device's states end as the drawing leaves them.
#pragma once

#include "platform/gfx/device.h"

// The sprite layer of the frame (technique "t0" selected first when selectT0
// is set); the number of layered sprites, 0 when there are none or there is
// no layer (nothing is drawn then).
int DrawSpriteLayer(gfx::Device* device, bool selectT0);
// Lays the layer that DrawSpriteLayer drew over the whole target, which it
// leaves bound.
void LaySpriteLayer(gfx::Device* device, gfx::Surface* target);
// Lays the kept picture of the layer inside `rect` of the target, which it
// leaves bound, when the layer DrawSpriteLayer drew is the one the picture
// was kept from and the target is the one it was laid on; false, with
// nothing written, otherwise.
bool LaySpriteLayerInside(gfx::Device* device, gfx::Surface* target, const gfx::Rect& rect);
// Frees the kept picture (before a device reset and at the engine's shutdown).
void ReleaseSceneBackground();
