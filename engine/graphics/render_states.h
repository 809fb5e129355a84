#pragma once
// Named groups of render, texture-stage and sampler states, so that every drawing
// module switches depth, blending, texturing and filtering the same way. Each goes
// through CD3DDeviceHolder and sets its states in the order listed; without a
// device they do nothing.
#include <cstdint>

#include "platform/gfx/surface.h"

// Z test and Z writes off.
void DisableDepth();
// Z test and Z writes on.
void EnableDepth();
// Counter-clockwise culling, solid fill.
void SetDefaultRaster();
// Stage 0 shows the texture's colour; stage 1 off and without a texture.
void SetTextureOnly();
// Stage 0 colour: texture x vertex colour when modulate is nonzero, else the texture alone.
void SetTextureModulate(uint8_t modulate);
// Blending off (ONE, ZERO), separate alpha blending off, stage 1 colour and alpha off.
void DisableAlphaBlend();
// Source-alpha blending; stage 0 alpha: texture x vertex alpha when modulateAlpha,
// else texture alpha; the target's alpha keeps the larger of source and target alpha.
void EnableAlphaBlend(uint8_t modulateAlpha);
// A screen quad of the sprites and the picture overlays: blending with the given
// factors when blend is set, else off (ONE, ZERO); stage 0 colour and alpha both
// texture x vertex colour; no culling; sampler 0 linear both ways when linear,
// else point.
void SetScreenQuadStates(bool blend, uint32_t srcBlend, uint32_t destBlend, bool linear);
// Sampler 0 clamps in U and V.
void SetTextureClamp();
// Sampler 0 point magnification and minification.
void SetPointFilter();
// Sampler 0 linear magnification and minification.
void SetLinearFilter();
// Viewport at 0, 0 of width x height, the arguments truncated toward zero; Z 0..1.
void SetViewportSize(float width, float height);
// The viewport covering the whole surface (nothing happens for null).
void SetViewportFromSurface(gfx::Surface* surface);
// Selects the main effect's unbound technique (14) and drops the vertex and pixel shaders.
void ClearShaders();
