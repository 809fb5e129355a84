// Whole-target quads of pre-transformed vertices: what every screen-space step
// of the frame renderer and the post-processing draws with.
#pragma once

#include <cstdint>

#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"
#include "platform/gfx/types.h"

// Texture coordinates of a quad: left, top, right, bottom.
struct QuadCoords {
  float left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
};

// Draws a triangle strip over the whole current render target, z 0.5, with the
// given coordinates (FVF XYZRHW | TEX1), with Z testing off during the draw and
// on afterwards. Runs inside the caller's effect pass; without a device or a
// render target it draws nothing.
void DrawFullScreenQuad(float left, float top, float right, float bottom);
inline void DrawFullScreenQuad(const QuadCoords& c) { DrawFullScreenQuad(c.left, c.top, c.right, c.bottom); }

// Quad coordinates for copying a source rectangle into a destination
// rectangle, from (0, 0, 1, 1): a source rectangle adds left / width and top /
// height and subtracts (width - right) / width and (height - bottom) / height; a
// destination rectangle does the opposite with its sizes. The quotients are
// whole-number divisions, so rectangles inside their textures leave (0, 0, 1, 1).
QuadCoords GetTextureCoords(gfx::Texture* source, const gfx::Rect* sourceRect, gfx::Texture* dest,
                            const gfx::Rect* destRect);

// Draws texture over the whole target with the vertex colour: a point-sampled
// exact mapping when the sizes are equal or whole multiples of each other in
// both directions, else a linearly filtered stretch. secondCoords adds a second
// coordinate pair equal to the first; withEffect draws inside pass 0 of the
// main effect's current technique instead of with the device's own stage.
// With `inside`, only the target's pixels in that rectangle are written.
void DrawTextureToTarget(gfx::Surface* target, gfx::Texture* texture, uint32_t colour, uint8_t secondCoords,
                         uint8_t withEffect, const gfx::Rect* inside = nullptr);

// Blending for a quad whose colour goes onto the target as source x srcBlend +
// target x destBlend while the target keeps its alpha (texture colour
// modulated by the vertex colour).
void BlendColourKeepingAlpha(uint32_t srcBlend, uint32_t destBlend);

// The size of the current render target 0 (0 x 0 when there is none).
void CurrentTargetSize(uint32_t* width, uint32_t* height);
