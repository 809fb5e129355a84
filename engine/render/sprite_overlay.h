// The non-layered sprites drawn over a finished picture with the engine's 2D
// state: the editors' window frame draws its screens through the sprite
// object, scaled from the layer size; the dance editor's preview draws the
// sprites its frame collected as quads in the picture's own pixels.
#pragma once

#include "platform/gfx/surface.h"
#include "platform/gfx/types.h"

// Makes surface the render target (viewport from it), sets point filtering,
// clamping, no blending, texture-only colour, the default raster, no depth and
// light 0, draws the sprites onto it scaled from the layer size, then switches
// blending off and texture-only colour on again. With `inside`, only the
// surface's pixels in that rectangle are written.
void DrawSpritesOnto(gfx::Surface* surface, const gfx::Rect* inside = nullptr);

// Makes surface the render target (viewport from it) and draws the sprites the
// last frame collected (the captions) as quads at their own pixel positions,
// lighting and depth off during the pass; then switches blending off and
// texture-only colour on again.
void DrawDeferredSpritesOnto(gfx::Surface* surface);
