#include "engine/graphics/effect_buffers.h"

#include "engine/graphics/device.h"
#include "engine/graphics/job_pile.h"
#include "engine/graphics/texture_table.h"
#include "engine/util/trace.h"
#include "platform/gfx/device.h"

uint8_t ShadowReady = 0;
uint8_t HdrReady = 0;
uint8_t DepthOfFieldReady = 0;
uint8_t AntiAliasReadyA = 0;
uint8_t AntiAliasReadyB = 0;
int32_t AntiAliasFactorX = 4;
int32_t AntiAliasFactorY = 4;
int32_t MultiSampleType = 0;
int32_t MultiSampleQuality = 0;
int32_t ShadowMapWidth = 512;
int32_t ShadowMapHeight = 512;
int32_t CharacterBufferSkip[kCharacterBufferCount] = {1, 1, 1, 1, 1, 1};

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kTransparentBlack = 0x00000000u;

uint32_t RenderW() { return static_cast<uint32_t>(GetRenderWidth()); }
uint32_t RenderH() { return static_cast<uint32_t>(GetRenderHeight()); }
uint32_t DepthFormat() { return GetPresentParameters().autoDepthStencilFormat; }

bool CreateDepth(uint32_t w, uint32_t h, uint32_t format, gfx::Surface** out) {
  return gfx::Succeeded(CreateDepthSurface(w, h, format, out));
}

// Fills a whole target with one colour.
void Fill(RenderTexture& t, uint32_t colour) {
  if (GetD3DDevice() && t.surface) GetD3DDevice()->ColorFill(t.surface, nullptr, colour);
}

}  // namespace

EffectBufferSet& GetEffectBuffers() {
  static EffectBufferSet set;
  return set;
}

uint32_t HdrQuarterWidth() { return (RenderW() - RenderW() % 4) / 4; }
uint32_t HdrQuarterHeight() { return (RenderH() - RenderH() % 4) / 4; }

void CreateMultiSampleTargets() {
  gfx::Device* device = GetD3DDevice();
  if (!device) return;
  EffectBufferSet& b = GetEffectBuffers();
  const auto type = static_cast<uint32_t>(MultiSampleType);
  const auto quality = static_cast<uint32_t>(MultiSampleQuality);
  device->CreateRenderTarget(RenderW(), RenderH(), gfx::fmt::kA8R8G8B8, type, quality, false, &b.MultiSampleTarget);
  device->CreateRenderTarget(RenderW(), RenderH(), gfx::fmt::kA8R8G8B8, type, quality, false, &b.MultiSampleTarget2);
  device->CreateDepthStencilSurface(RenderW(), RenderH(), DepthFormat(), type, quality, false, &b.MultiSampleDepth);
}

bool CreateFadeLayerTexture() {
  return GetEffectBuffers().FadeLayerTexture.Create(RenderW(), RenderH(), gfx::fmt::kA8R8G8B8);
}

bool CreatePixelTexture() {
  RenderTexture& t = GetEffectBuffers().PixelTexture;
  if (!t.Create(1, 1, gfx::fmt::kA8R8G8B8)) return false;
  Fill(t, kWhite);
  return true;
}

bool CreateShadowDepth() {
  return CreateDepth(static_cast<uint32_t>(ShadowMapWidth), static_cast<uint32_t>(ShadowMapHeight), gfx::fmt::kD16,
                     &GetEffectBuffers().m_pZ);
}

bool CreateHdrChain() {
  EffectBufferSet& b = GetEffectBuffers();
  const uint32_t w = HdrQuarterWidth(), h = HdrQuarterHeight();
  bool ok = b.m_pSurfScene.Create(w, h, gfx::fmt::kA16B16G16R16F);
  if (ok) ok = CreateDepth(w, h, DepthFormat(), &b.lpRenderZ_Scene);
  ok = b.m_pTexSceneScaled.Create(w, h, gfx::fmt::kA16B16G16R16F) && ok;
  const bool bright = b.m_pTexBrightPass.Create(w + 2, h + 2, gfx::fmt::kA8R8G8B8);
  if (bright) Fill(b.m_pTexBrightPass, kTransparentBlack);
  ok = bright && ok;
  const bool star = b.m_pTexStarSource.Create(w + 2, h + 2, gfx::fmt::kA8R8G8B8);
  if (star) Fill(b.m_pTexStarSource, kTransparentBlack);
  ok = star && ok;
  for (RenderTexture& t : b.m_apTexStar) ok = t.Create(w, h, gfx::fmt::kA16B16G16R16F) && ok;
  return ok;
}

bool CreateDepthOfFieldMaps() {
  bool ok = true;
  for (RenderTexture& t : GetEffectBuffers().m_pPostTex)
    ok = t.Create(HdrQuarterWidth(), HdrQuarterHeight(), gfx::fmt::kA8R8G8B8) && ok;
  return ok;
}

void ReleaseAntiAliasBuffers() {
  EffectBufferSet& b = GetEffectBuffers();
  b.m_pTexSceneNative.Release();
  b.m_pTexSceneNative2.Release();
  ReleaseAndClear(b.lpRenderZ_Native);
  for (RenderTexture& t : b.m_pTexCharactor) t.Release();
}

bool CreateAntiAliasBuffers(bool useSkipFlags) {
  EffectBufferSet& b = GetEffectBuffers();
  gfx::Device* device = GetD3DDevice();
  const uint32_t w = RenderW() * static_cast<uint32_t>(AntiAliasFactorX);
  const uint32_t h = RenderH() * static_cast<uint32_t>(AntiAliasFactorY);
  bool ok = device && b.m_pTexSceneNative.Create(w, h, gfx::fmt::kA8R8G8B8) &&
            b.m_pTexSceneNative2.Create(w, h, gfx::fmt::kA8R8G8B8) &&
            CreateDepth(w, h, DepthFormat(), &b.lpRenderZ_Native);
  for (int i = 0; ok && i < kCharacterBufferCount; ++i) {
    if (useSkipFlags && CharacterBufferSkip[i] != 0) continue;
    RenderTexture& t = b.m_pTexCharactor[i];
    if (MultiSampleType == 0) {
      ok = t.Create(w, h, gfx::fmt::kA8R8G8B8);
    } else {
      ok = gfx::Succeeded(device->CreateRenderTarget(RenderW(), RenderH(), gfx::fmt::kA8R8G8B8,
                                                     static_cast<uint32_t>(MultiSampleType),
                                                     static_cast<uint32_t>(MultiSampleQuality), false, &t.surface));
    }
    if (!ok) EngineTrace("m_pTexCharactor[%d] CreateTextureEx 失敗", i);
  }
  if (!ok) ReleaseAntiAliasBuffers();
  return ok;
}

void FreeEffectBuffers() {
  EffectBufferSet& b = GetEffectBuffers();
  ReleaseAndClear(b.m_pZ);
  b.m_pSurfScene.Release();
  ReleaseAndClear(b.lpRenderZ_Scene);
  b.m_pTexSceneNative.Release();
  b.m_pTexSceneScaled.Release();
  b.m_pTexBrightPass.Release();
  b.m_pTexStarSource.Release();
  for (RenderTexture& t : b.m_apTexStar) t.Release();
  for (RenderTexture& t : b.m_pPostTex) t.Release();
  b.m_pTexSceneNative2.Release();
  ReleaseAndClear(b.lpRenderZ_Native);
  for (RenderTexture& t : b.m_pTexCharactor) t.Release();
  ReleaseAndClear(b.MultiSampleTarget);
  ReleaseAndClear(b.MultiSampleTarget2);
  ReleaseAndClear(b.MultiSampleDepth);
  b.FadeLayerTexture.Release();
  b.PixelTexture.Release();
  StopWorkers();
}
