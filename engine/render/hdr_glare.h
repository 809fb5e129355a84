// The HDR glare and the Gaussian blur: a quarter-size copy of the scene is
// filtered, its bright parts are blurred and drawn out into six star streaks,
// and the merged streaks are added back onto the picture. The buffers are the
// effect buffers (effect_buffers.h); the frame renderer decides when each step
// runs. Every step draws whole-target quads through the main effect.
#pragma once

#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"

// Gaussian blur of source into the target (surface and its texture), with the
// 13-sample table of a texture (source width / radius) x (source height /
// radius), so a smaller radius blurs less. The target's one-pixel border is
// left untouched (scissor).
void BlurPass(float radius, gfx::Surface* targetSurface, gfx::Texture* source, gfx::Texture* targetTexture);

// m_pSurfScene into m_pTexSceneScaled through a 4 x 4 filter.
void DownsampleScene4x4();
// m_pTexSceneScaled into m_pTexBrightPass with the bright-pass values.
void BrightPassFilter();
// m_pTexBrightPass blurred into m_pTexStarSource.
void BlurBrightPass();
// Six streaks of three passes from m_pTexStarSource, merged into m_apTexStar[0].
void RenderStarGlare();
// The four steps above in order, each skipped when a buffer it needs is missing.
void RunHdrChain();

// Adds m_apTexStar[0] onto the current render target over its viewport; the
// target's alpha is kept (direct path).
void ComposeGlare();
// Draws whatever texture the caller put on stage 0 over the viewport, then adds
// the glare as ComposeGlare does (supersampled path).
void ComposeGlareOver();

// "g_avSampleOffsets" and "g_avSampleWeights" of the main effect for the
// anti-aliasing resolve from a native picture down to the target size.
void SetDownsampleOffsets(int targetWidth, int targetHeight, int nativeWidth, int nativeHeight);
