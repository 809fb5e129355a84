// The effect buffers: the off-screen targets the frame renderer draws into, with
// the ready flags that switch an effect off when its buffers cannot be made and
// the anti-aliasing factors. Made by the render settings at start-up and after
// every settings change, and re-made by the device-loss protocol with the same
// sizes and formats through the creation steps below.
#pragma once

#include <cstdint>

#include "engine/graphics/render_texture.h"
#include "engine/limits.h"

struct EffectBufferSet {
  gfx::Surface* MultiSampleTarget = nullptr;
  gfx::Surface* MultiSampleTarget2 = nullptr;
  gfx::Surface* MultiSampleDepth = nullptr;
  RenderTexture FadeLayerTexture;
  RenderTexture PixelTexture;
  gfx::Surface* m_pZ = nullptr;
  RenderTexture m_pSurfScene;
  gfx::Surface* lpRenderZ_Scene = nullptr;
  RenderTexture m_pTexSceneScaled;
  RenderTexture m_pTexBrightPass;
  RenderTexture m_pTexStarSource;
  RenderTexture m_apTexStar[kStarTextureCount];
  RenderTexture m_pPostTex[kPostTextureCount];
  RenderTexture m_pTexSceneNative;
  RenderTexture m_pTexSceneNative2;
  gfx::Surface* lpRenderZ_Native = nullptr;
  // With device multisampling only the surface exists (render size, multisampled).
  RenderTexture m_pTexCharactor[kCharacterBufferCount];
};

// The engine's one set.
EffectBufferSet& GetEffectBuffers();

// Ready flags and the settings the buffers are made with.
extern uint8_t ShadowReady;
extern uint8_t HdrReady;
extern uint8_t DepthOfFieldReady;
extern uint8_t AntiAliasReadyA;
extern uint8_t AntiAliasReadyB;
extern int32_t AntiAliasFactorX;  // 1, 2 or 4
extern int32_t AntiAliasFactorY;
extern int32_t MultiSampleType;   // 0, 2, 4 or 8
extern int32_t MultiSampleQuality;
extern int32_t ShadowMapWidth;
extern int32_t ShadowMapHeight;
extern int32_t CharacterBufferSkip[kCharacterBufferCount];
// The render size rounded down to a multiple of 4 (the HDR and depth-of-field base).
extern int32_t HdrBaseWidth;
extern int32_t HdrBaseHeight;
// The shader-model-3 flag, copied each time the buffers are made.
extern uint8_t ShaderModel3FlagA;
extern uint8_t ShaderModel3FlagB;

// [SECTION] Allocation with ready flags and fallbacks

// Makes every buffer for the current render size and settings and starts the
// worker threads: the fade layer and the white pixel (their failure returns
// false), the shadow map depth at the size chosen for the device when its
// width is 512, the HDR chain and the depth-of-field maps (a failure switches
// that effect's ready flag off), then AllocAntiAliasBuffers.
bool AllocEffectBuffers(int requestedFactor);
// Makes the multisampled targets and the supersampled buffers at the largest
// factor that fits (a requestedFactor of 1, 2 or 4 overrides the memory-based
// choice), halving on failure. False (ready flags off) when even factor 1 fails.
bool AllocAntiAliasBuffers(int requestedFactor);
// The white 1 x 1 texture.
gfx::Texture* GetPixelTexture();
// The anti-aliasing factor for free video memory and a render size:
// 70,000,000 bytes are kept back, twelve bytes per supersampled pixel.
int ChooseAntiAliasFactor(uint64_t freeVideoMemory, int renderWidth, int renderHeight, int requestedFactor);
// The shadow map side chosen for the device (512, 1024, 2048 or 4096): what
// free video memory allows, at most 1024 on a software rasteriser.
int ChooseShadowMapSize(uint64_t freeVideoMemory, bool softwareDevice);

// [SECTION] Creation steps (render size from the device, formats as documented)

// MultiSampleTarget, MultiSampleTarget2 and MultiSampleDepth (results not checked).
void CreateMultiSampleTargets();
// FadeLayerTexture at the render size; false when it cannot be made.
bool CreateFadeLayerTexture();
// The white 1 x 1 PixelTexture; false when it cannot be made.
bool CreatePixelTexture();
// m_pZ, D16 at the shadow map size.
bool CreateShadowDepth();
// The HDR chain at the HDR quarter size; every buffer is attempted, false when any failed.
bool CreateHdrChain();
// The two depth-of-field maps; false when either failed.
bool CreateDepthOfFieldMaps();
// The anti-aliasing buffers at the current factors: the two native scene
// textures, the native depth and the character entries (those whose skip flag
// is 0 when useSkipFlags, else all six). On a failure releases everything this
// attempt made and returns false.
bool CreateAntiAliasBuffers(bool useSkipFlags);
// Releases the natives, the native depth and the six character entries.
void ReleaseAntiAliasBuffers();
// Releases what AllocAntiAliasBuffers makes: the multisampled targets and
// depth, then the buffers above; the next AllocAntiAliasBuffers makes them anew.
void FreeAntiAliasBuffers();

// HDR quarter size: the render size rounded down to a multiple of 4, divided by 4.
uint32_t HdrQuarterWidth();
uint32_t HdrQuarterHeight();

// Releases every effect buffer (each texture with its surface), then stops the
// worker threads.
void FreeEffectBuffers();
