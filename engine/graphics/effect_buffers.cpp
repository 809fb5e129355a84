/*
 * Creates, sizes and releases the off-screen targets behind the shadow, HDR, depth-of-field and
 * anti-aliasing effects. AllocEffectBuffers is the full path: it makes the two basic textures,
 * clears the screen targets, then makes the effect buffers and ends in AllocAntiAliasBuffers,
 * which lowers the factor until its buffers fit. The separate creation steps make single groups at
 * the sizes and factors already held in the globals. The buffers live in one shared set, and the
 * ready flags record which effects got theirs. FreeEffectBuffers releases the set and stops the
 * workers that AllocEffectBuffers started.
 */
#include "engine/graphics/effect_buffers.h"

#include <cmath>

#include "engine/graphics/device.h"
#include "engine/graphics/render_hooks.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/screen_targets.h"
#include "engine/util/job_pile.h"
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
// A width of 512 also means "choose for me": AllocEffectBuffers then picks the side from video
// memory, while another width is kept as set.
int32_t ShadowMapWidth = 512;
int32_t ShadowMapHeight = 512;
// A nonzero entry means no target is made for that character when skip flags are honoured. With
// all six at 1, AllocAntiAliasBuffers makes no character targets until entries are set to 0.
int32_t CharacterBufferSkip[kCharacterBufferCount] = {1, 1, 1, 1, 1, 1};
int32_t HdrBaseWidth = 0;
int32_t HdrBaseHeight = 0;
uint8_t ShaderModel3FlagA = 0;
uint8_t ShaderModel3FlagB = 0;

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
  // Quietly does nothing without a device or surface, so success has to be judged by the creation
  // call.
  if (GetD3DDevice() && t.surface) GetD3DDevice()->ColorFill(t.surface, nullptr, colour);
}

}  // namespace

// The set is built on the first call and shared afterwards, so a reference to it stays valid while
// its buffers are released and remade.
EffectBufferSet& GetEffectBuffers() {
  static EffectBufferSet set;
  return set;
}

// For example, a render width of 1366 gives (1366 - 2) / 4 = 341, which is also HdrBaseWidth / 4
// once that is set.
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
  // Reads the map size from the globals, so a chosen size must be stored there before this call.
  return CreateDepth(static_cast<uint32_t>(ShadowMapWidth), static_cast<uint32_t>(ShadowMapHeight), gfx::fmt::kD16,
                     &GetEffectBuffers().m_pZ);
}

bool CreateHdrChain() {
  EffectBufferSet& b = GetEffectBuffers();
  const uint32_t w = HdrQuarterWidth(), h = HdrQuarterHeight();
  bool ok = b.m_pSurfScene.Create(w, h, gfx::fmt::kA16B16G16R16F);
  // The depth is tried only when the scene texture was made. From here on the Create call stands
  // to the left of && so that an earlier failure can't short-circuit it away.
  if (ok) ok = CreateDepth(w, h, DepthFormat(), &b.lpRenderZ_Scene);
  ok = b.m_pTexSceneScaled.Create(w, h, gfx::fmt::kA16B16G16R16F) && ok;
  // Two texels larger each way than the quarter size: a 1280 x 720 render size gives 320 x 180, so
  // this is 322 x 182. It is filled at once so that its first use doesn't read undefined contents.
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

// Leaves the multisampled targets alone, because CreateAntiAliasBuffers calls this after a failed
// attempt and those are not remade between attempts.
void ReleaseAntiAliasBuffers() {
  EffectBufferSet& b = GetEffectBuffers();
  b.m_pTexSceneNative.Release();
  b.m_pTexSceneNative2.Release();
  ReleaseAndClear(b.lpRenderZ_Native);
  for (RenderTexture& t : b.m_pTexCharactor) t.Release();
}

void FreeAntiAliasBuffers() {
  EffectBufferSet& b = GetEffectBuffers();
  ReleaseAndClear(b.MultiSampleTarget);
  ReleaseAndClear(b.MultiSampleTarget2);
  ReleaseAndClear(b.MultiSampleDepth);
  ReleaseAntiAliasBuffers();
}

bool CreateAntiAliasBuffers(bool useSkipFlags) {
  EffectBufferSet& b = GetEffectBuffers();
  gfx::Device* device = GetD3DDevice();
  // The factors apply per axis, so factor 2 at 1280 x 720 gives 2560 x 1440, four times the
  // pixels.
  const uint32_t w = RenderW() * static_cast<uint32_t>(AntiAliasFactorX);
  const uint32_t h = RenderH() * static_cast<uint32_t>(AntiAliasFactorY);
  // The chain stops at the first failure. A null device makes ok false, which also keeps the loop
  // below from using the pointer.
  bool ok = device && b.m_pTexSceneNative.Create(w, h, gfx::fmt::kA8R8G8B8) &&
            b.m_pTexSceneNative2.Create(w, h, gfx::fmt::kA8R8G8B8) &&
            CreateDepth(w, h, DepthFormat(), &b.lpRenderZ_Native);
  for (int i = 0; ok && i < kCharacterBufferCount; ++i) {
    if (useSkipFlags && CharacterBufferSkip[i] != 0) continue;
    RenderTexture& t = b.m_pTexCharactor[i];
    // Without multisampling the entry is a supersampled texture of w x h. With it, the entry is a
    // plain render-size surface, and only t.surface is filled, so it can't be sampled as a
    // texture.
    if (MultiSampleType == 0) {
      ok = t.Create(w, h, gfx::fmt::kA8R8G8B8);
    } else {
      ok = gfx::Succeeded(device->CreateRenderTarget(RenderW(), RenderH(), gfx::fmt::kA8R8G8B8,
                                                     static_cast<uint32_t>(MultiSampleType),
                                                     static_cast<uint32_t>(MultiSampleQuality), false, &t.surface));
    }
    if (!ok) EngineTrace("m_pTexCharactor[%d] CreateTextureEx 失敗", i);
  }
  // Clears away a partial result, which lets the caller try again with a smaller factor.
  if (!ok) ReleaseAntiAliasBuffers();
  return ok;
}

// Ready flags, factors and sizes keep their values here; they don't tell whether the buffers
// currently exist.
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

// [SECTION] Allocation with ready flags and fallbacks

namespace {

// Video memory kept back before supersampled buffers are sized.
constexpr int64_t kReservedVideoBytes = 70000000;
// The largest shadow map side chosen for a software rasteriser.
constexpr int kSoftwareShadowMapSide = 1024;
constexpr int64_t kBytesPerSupersampledPixel = 12;

// Leaves target bound as render target 0, so the caller must save and restore the earlier one. The
// depth flag is dropped when no depth surface is bound, leaving a colour-only clear.
void ClearTarget(gfx::Device* d, gfx::Surface* target, uint32_t flags, uint32_t colour) {
  if (!target) return;
  d->SetRenderTarget(0, target);
  gfx::Ref<gfx::Surface> depth;
  d->GetDepthStencilSurface(depth.Out());
  d->Clear(0, nullptr, depth ? flags : (flags & gfx::clear::kTarget), colour, 1.0f, 0);
}

// The HDR chain, each buffer with its own trace; every one is attempted.
void AllocHdrChain(gfx::Device* d) {
  EffectBufferSet& b = GetEffectBuffers();
  const uint32_t qw = HdrQuarterWidth(), qh = HdrQuarterHeight();
  // Starts at 1 and can only be lowered below, so one failed buffer turns the whole effect off.
  HdrReady = 1;
  auto failed = [](const char* trace) {
    HdrReady = 0;
    EngineTrace("%s", trace);
  };
  if (!b.m_pSurfScene.Create(qw, qh, gfx::fmt::kA16B16G16R16F)) {
    HdrReady = 0;
    EngineTrace("HDRテクスチャ確保に失敗しましたHDRは機能しません[%d,%d]\n", static_cast<int>(qw), static_cast<int>(qh));
  } else if (!CreateDepth(qw, qh, DepthFormat(), &b.lpRenderZ_Scene)) {
    failed("HDRテクスチャのZバッファ確保に失敗しましたHDRは機能しません\n");
  }
  if (!b.m_pTexSceneScaled.Create(qw, qh, gfx::fmt::kA16B16G16R16F))
    failed("HDRテクスチャの縮小バッファ確保に失敗しましたHDRは機能しません\n");
  if (!b.m_pTexBrightPass.Create(qw + 2, qh + 2, gfx::fmt::kA8R8G8B8))
    failed("HDRテクスチャの輝度テクスチャ確保に失敗しましたHDRは機能しません\n");
  else
    d->ColorFill(b.m_pTexBrightPass.surface, nullptr, kTransparentBlack);
  // Filled only while no earlier buffer of the chain has failed, since the effect is off
  // otherwise.
  if (!b.m_pTexStarSource.Create(qw + 2, qh + 2, gfx::fmt::kA8R8G8B8))
    failed("HDRテクスチャの星テクスチャの確保に失敗しましたHDRは機能しません\n");
  else if (HdrReady)
    d->ColorFill(b.m_pTexStarSource.surface, nullptr, kTransparentBlack);
  for (RenderTexture& star : b.m_apTexStar)
    if (!star.Create(qw, qh, gfx::fmt::kA16B16G16R16F))
      failed("HDRテクスチャの光芒テクスチャの確保に失敗しましたHDRは機能しません\n");
}

}  // namespace

gfx::Texture* GetPixelTexture() { return GetEffectBuffers().PixelTexture.texture; }

// The thresholds are 768, 384 and 288 MiB. With 512 MiB free the side is 2048, or 1024 on a
// software device.
int ChooseShadowMapSize(uint64_t freeVideoMemory, bool softwareDevice) {
  int side = 512;
  if (freeVideoMemory >= 0x30000000u) side = 4096;
  else if (freeVideoMemory >= 0x18000000u) side = 2048;
  else if (freeVideoMemory >= 0x12000000u) side = 1024;
  // A software rasteriser's video memory is the system's, so memory alone
  // would pick 2048 or 4096; but there the processor clears and fills every
  // texel of every map each frame. Three dancers' maps at 2048 took about 60 %
  // more of the rasteriser's time than at 512 while 1024 took about 7 % more,
  // and 1024 still gives a dancer about one texel per pixel of the picture
  // supersampled twice at 720 x 406.
  if (softwareDevice && side > kSoftwareShadowMapSide) side = kSoftwareShadowMapSide;
  return side;
}

int ChooseAntiAliasFactor(uint64_t freeVideoMemory, int renderWidth, int renderHeight, int requestedFactor) {
  // In 64 bits: an estimate of 2 GiB or more must not turn negative.
  const int64_t m = static_cast<int64_t>(freeVideoMemory) - kReservedVideoBytes;
  // Returns before requestedFactor is looked at, so with too little memory even a request for 4
  // gives 1.
  if (m <= 0) return 1;
  const int64_t pixels = static_cast<int64_t>(renderWidth) * renderHeight * kBytesPerSupersampledPixel;
  // The factor multiplies both axes, hence the square root. At 1280 x 720 one factor-1 set is
  // counted as 11,059,200 bytes; with 200,000,000 free, 130,000,000 / 11,059,200 is 11, whose root
  // truncates to 3 and is then lowered to 2. An empty render size gives 1.
  int f = pixels > 0 ? static_cast<int>(std::sqrt(static_cast<double>(m / pixels))) : 1;
  if (f < 1) f = 1;
  if (f == 3) f = 2;
  if (f > 4) f = 4;
  // A valid request replaces the memory-based factor even if larger; any other value leaves that
  // factor standing. AllocAntiAliasBuffers still halves it if creation fails.
  if (requestedFactor == 1 || requestedFactor == 2 || requestedFactor == 4) f = requestedFactor;
  return f;
}

bool AllocEffectBuffers(int requestedFactor) {
  gfx::Device* d = GetD3DDevice();
  ShaderModel3FlagA = ShaderModel3FlagB = static_cast<uint8_t>(GetShaderModel3Flag());
  // Runs before the first early return, so the workers have been started even when this function
  // returns false.
  StartWorkers();
  if (!d) return false;
  if (!CreateFadeLayerTexture() || !CreatePixelTexture()) return false;

  // Choice: the render target bound before is put back afterwards, so that the
  // caller's next draw goes where it went before.
  gfx::Ref<gfx::Surface> previous;
  d->GetRenderTarget(0, previous.Out());
  ClearTarget(d, GetEffectBuffers().PixelTexture.surface, gfx::clear::kTarget, kWhite);
  const uint32_t clearColour = GetClearColor();
  ScreenTargets& st = GetScreenTargets();
  ClearTarget(d, st.targets[MAIN_FRAME_MAIN].surface, gfx::clear::kTarget | gfx::clear::kZBuffer, clearColour);
  ClearTarget(d, st.targets[MAIN_FRAME_SUB].surface, gfx::clear::kTarget | gfx::clear::kZBuffer, clearColour);
  if (previous) d->SetRenderTarget(0, previous.Get());

  // Rounded down to a multiple of 4: 1366 x 766 becomes 1364 x 764.
  HdrBaseWidth = static_cast<int32_t>(RenderW() - RenderW() % 4);
  HdrBaseHeight = static_cast<int32_t>(RenderH() - RenderH() % 4);

  ShadowReady = 1;
  if (ShadowMapWidth == 512) {
    const int side = ChooseShadowMapSize(HookProbeVideoLevel(), HookIsSoftwareDevice());
    SetShadowMapWidth(side);
    SetShadowMapHeight(side);
  }
  EngineTrace("シャドウマップサイズ[%d,%d]\n", ShadowMapWidth, ShadowMapHeight);
  // A failure here, in the HDR chain or in the depth-of-field maps only lowers that effect's flag.
  // The return value then depends on the anti-aliasing buffers alone.
  if (!CreateShadowDepth()) {
    ShadowReady = 0;
    EngineTrace("シャドーマップ確保に失敗しましたセルフシャドーは機能しません\n");
  }

  AllocHdrChain(d);

  DepthOfFieldReady = 1;
  for (RenderTexture& post : GetEffectBuffers().m_pPostTex)
    if (!post.Create(HdrQuarterWidth(), HdrQuarterHeight(), gfx::fmt::kA8R8G8B8)) {
      DepthOfFieldReady = 0;
      EngineTrace("被写界深度の被写界深度マップの確保に失敗しました被写界深度は機能しません\n");
    }

  return AllocAntiAliasBuffers(requestedFactor);
}

bool AllocAntiAliasBuffers(int requestedFactor) {
  if (!GetD3DDevice()) return false;
  CreateMultiSampleTargets();  // their results are not needed: nothing depends on them
  AntiAliasReadyA = AntiAliasReadyB = 1;
  // The memory estimate is taken after the multisampled targets have been requested, and in the
  // full path after the shadow, HDR and depth-of-field buffers too.
  AntiAliasFactorX = AntiAliasFactorY =
      ChooseAntiAliasFactor(HookProbeVideoLevel(), GetRenderWidth(), GetRenderHeight(), requestedFactor);
  // Starting from 4 the attempts run at 4, 2 and 1, then give up. On success the factors keep the
  // value that fitted, so they match the buffers' real size.
  for (;;) {
    if (CreateAntiAliasBuffers(true)) return true;
    if (AntiAliasFactorX <= 1 && AntiAliasFactorY <= 1) {
      AntiAliasReadyA = AntiAliasReadyB = 0;
      return false;
    }
    if (AntiAliasFactorX > 1) AntiAliasFactorX /= 2;
    if (AntiAliasFactorY > 1) AntiAliasFactorY /= 2;
  }
}
