// [SECTION] Sample tables and the blur
// [SECTION] HDR chain: downsample, bright pass, star source, star glare
// [SECTION] Glare composition
#include "engine/render/hdr_glare.h"

#include "engine/graphics/device_holder.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/main_effect.h"
#include "engine/render/post_tables.h"
#include "engine/graphics/render_states.h"
#include "engine/graphics/target_quads.h"
#include "platform/gfx/device.h"

namespace {

using H = CD3DDeviceHolder;

void SetTables(const SampleTable& t, bool weights) {
  MainEffect::SetSampleTable(0, t.offsets, kSampleOffsetBytes);
  if (weights) MainEffect::SetSampleTable(1, t.weights, kSampleWeightBytes);
}

// Runs pass 0 of the current technique over the whole current target.
void DrawPass0(const QuadCoords& coords) {
  uint32_t passes = 0;
  if (d3dx::Failed(MainEffect::Begin(&passes, 0))) return;
  if (passes > 0 && d3dx::Succeeded(MainEffect::BeginPass(0))) {
    DrawFullScreenQuad(coords);
    MainEffect::EndPass();
  }
  MainEffect::End();
}

// Binds target as render target 0 with its viewport, then limits drawing to
// its rectangle inset by one pixel. Setting a render target resets the
// scissor rectangle, so the rectangle is set after it: the border must stay
// as it was made (black) for the samplers that clamp at it.
void SetInsetTarget(gfx::Device* device, gfx::Surface* target) {
  device->SetRenderTarget(0, target);
  SetViewportFromSurface(target);
  const gfx::Rect inset{1, 1, static_cast<int32_t>(target->Desc().width) - 1,
                        static_cast<int32_t>(target->Desc().height) - 1};
  device->SetScissorRect(&inset);
  H::SetRenderState(gfx::rs::kScissorTestEnable, 1);
}

void SetStageColourOps(uint32_t first, uint32_t last, uint32_t op) {
  for (uint32_t stage = first; stage <= last; ++stage) H::SetTextureStageState(stage, gfx::tss::kColorOp, op);
}

// The textured quad of the composition steps: the viewport with coordinates
// shifted by half a texel so that texel centres land on pixel centres.
void DrawViewportQuad(gfx::Device* device) {
  gfx::Viewport vp;
  device->GetViewport(&vp);
  const float w = static_cast<float>(vp.width), h = static_cast<float>(vp.height);
  if (w <= 0 || h <= 0) return;
  const float du = 0.5f / w, dv = 0.5f / h;
  struct V {
    float x, y, z, rhw, u, v;
  };
  const V quad[4] = {{0, 0, 0, 1, du, dv}, {w, 0, 0, 1, 1 + du, dv}, {w, h, 0, 1, 1 + du, 1 + dv},
                     {0, h, 0, 1, du, 1 + dv}};
  H::SetFVF(gfx::fvf::kXyzRhw | gfx::fvf::kTex1);
  device->DrawPrimitiveUP(gfx::prim::kTriangleFan, 2, quad, sizeof(V));
}

}  // namespace

// [SECTION] Sample tables and the blur

void SetDownsampleOffsets(int targetWidth, int targetHeight, int nativeWidth, int nativeHeight) {
  SetTables(BuildDownsampleTable(targetWidth, targetHeight, nativeWidth, nativeHeight), true);
}

void BlurPass(float radius, gfx::Surface* targetSurface, gfx::Texture* source, gfx::Texture* targetTexture) {
  gfx::Device* device = H::GetDevice();
  if (!device || !targetSurface || !source || !(radius > 0.0f)) return;
  SetDefaultRaster();
  H::SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kSelectArg1);
  H::SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kTexture);
  SetStageColourOps(1, 5, gfx::top::kDisable);

  const gfx::Rect inset{1, 1, static_cast<int32_t>(targetSurface->Desc().width) - 1,
                        static_cast<int32_t>(targetSurface->Desc().height) - 1};
  const QuadCoords coords = GetTextureCoords(source, nullptr, targetTexture, &inset);
  SampleTable table;
  GetGaussBlur5x5(static_cast<int>(static_cast<float>(source->Width()) / radius),
                  static_cast<int>(static_cast<float>(source->Height()) / radius), table.offsets, table.weights);
  SetTables(table, true);

  MainEffect::SetTechnique(kTechGaussBlur5x5);
  SetInsetTarget(device, targetSurface);
  H::SetTexture(0, source);
  DrawPass0(coords);
  H::SetRenderState(gfx::rs::kScissorTestEnable, 0);
}

// [SECTION] HDR chain: downsample, bright pass, star source, star glare

void DownsampleScene4x4() {
  gfx::Device* device = H::GetDevice();
  EffectBufferSet& b = GetEffectBuffers();
  if (!device || !b.m_pSurfScene.texture || !b.m_pTexSceneScaled.surface) return;
  H::SetRenderState(gfx::rs::kCullMode, gfx::cull::kCcw);
  DisableAlphaBlend();
  H::SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kSelectArg1);
  H::SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kTexture);
  SetStageColourOps(1, 7, gfx::top::kDisable);
  H::SetFVF(gfx::fvf::kXyzRhw | gfx::fvf::kTex1);
  ClearShaders();

  gfx::Texture* scene = b.m_pSurfScene.texture;
  const gfx::Rect full{0, 0, static_cast<int32_t>(scene->Width()), static_cast<int32_t>(scene->Height())};
  const QuadCoords coords = GetTextureCoords(scene, &full, b.m_pTexSceneScaled.texture, nullptr);
  SetTables(BuildDownScale4x4Table(static_cast<int>(scene->Width()), static_cast<int>(scene->Height())), false);

  device->SetRenderTarget(0, b.m_pTexSceneScaled.surface);
  SetViewportFromSurface(b.m_pTexSceneScaled.surface);
  MainEffect::SetTechnique(kTechDownScale4x4);
  H::SetTexture(0, scene);
  DrawPass0(coords);
}

void BrightPassFilter() {
  gfx::Device* device = H::GetDevice();
  EffectBufferSet& b = GetEffectBuffers();
  if (!device || !b.m_pTexBrightPass.surface || !b.m_pTexSceneScaled.texture) return;
  MainEffect::SetFloat(kFxHDR_SAMPLEADJ_1, kBrightPassAdjust1);
  MainEffect::SetFloat(kFxHDR_SAMPLEADJ_2, kBrightPassAdjust2);
  MainEffect::SetFloat(kFxHDR_POWER, kBrightPassPower);
  SetInsetTarget(device, b.m_pTexBrightPass.surface);
  MainEffect::SetTechnique(kTechBrightPassFilter);
  H::SetTexture(0, b.m_pTexSceneScaled.texture);
  DrawPass0(QuadCoords{});
  H::SetRenderState(gfx::rs::kScissorTestEnable, 0);
}

void BlurBrightPass() {
  EffectBufferSet& b = GetEffectBuffers();
  BlurPass(1.0f, b.m_pTexStarSource.surface, b.m_pTexBrightPass.texture, b.m_pTexStarSource.texture);
}

void RenderStarGlare() {
  gfx::Device* device = H::GetDevice();
  EffectBufferSet& b = GetEffectBuffers();
  if (!device || !b.m_pTexStarSource.texture) return;
  for (const RenderTexture& star : b.m_apTexStar)
    if (!star.surface || !star.texture) return;

  SetViewportFromSurface(b.m_apTexStar[0].surface);
  const int w = static_cast<int>(b.m_pTexStarSource.texture->Width());
  const int h = static_cast<int>(b.m_pTexStarSource.texture->Height());
  MainEffect::SetTechnique(kTechStar);
  for (int line = 0; line < kStarLineCount; ++line) {
    gfx::Texture* source = b.m_pTexStarSource.texture;
    int work = 0;
    for (int pass = 0; pass < kStarPassCount; ++pass) {
      const RenderTexture& target = pass < kStarPassCount - 1 ? b.m_apTexStar[work] : b.m_apTexStar[2 + line];
      device->SetRenderTarget(0, target.surface);
      SetTables(BuildStarPassTable(line, pass, w, h), true);
      H::SetTexture(0, source);
      DrawPass0(QuadCoords{});
      source = b.m_apTexStar[work].texture;
      work = 1 - work;
    }
  }

  // Merge the six streaks into the first work texture.
  device->SetRenderTarget(0, b.m_apTexStar[0].surface);
  H::SetRenderState(gfx::rs::kFillMode, gfx::fill::kSolid);
  H::SetRenderState(gfx::rs::kCullMode, gfx::cull::kCcw);
  for (uint32_t stage = 0; stage < kStarLineCount; ++stage) {
    H::SetTextureStageState(stage, gfx::tss::kColorOp, gfx::top::kSelectArg1);
    H::SetTextureStageState(stage, gfx::tss::kColorArg1, gfx::ta::kTexture);
  }
  MainEffect::SetTechnique(kTechMergeTextures);
  uint32_t passes = 0;
  if (d3dx::Succeeded(MainEffect::Begin(&passes, 0))) {
    if (passes > 0 && d3dx::Succeeded(MainEffect::BeginPass(0))) {
      for (uint32_t n = 0; n < kStarLineCount; ++n) H::SetTexture(n, b.m_apTexStar[2 + n].texture);
      MainEffect::CommitChanges();
      DrawFullScreenQuad(QuadCoords{});
      MainEffect::EndPass();
    }
    MainEffect::End();
  }
  SetStageColourOps(1, kStarLineCount - 1, gfx::top::kDisable);
  for (uint32_t n = 1; n < kStarLineCount; ++n) H::SetTexture(n, nullptr);
}

void RunHdrChain() {
  // The filters sample up to the edges of their sources: clamp there, so the
  // black borders of the bright pass and the star source hold the streaks in.
  SetTextureClamp();
  DownsampleScene4x4();
  BrightPassFilter();
  BlurBrightPass();
  RenderStarGlare();
}

// [SECTION] Glare composition

namespace {

// Adds the glare texture to the colour of the current target and keeps its alpha.
void AddGlare(gfx::Device* device) {
  BlendColourKeepingAlpha(gfx::blend::kOne, gfx::blend::kOne);
  H::SetTexture(0, GetEffectBuffers().m_apTexStar[0].texture);
  DrawViewportQuad(device);
  H::SetRenderState(gfx::rs::kAlphaBlendEnable, 0);
}

}  // namespace

void ComposeGlare() {
  gfx::Device* device = H::GetDevice();
  if (!device || !GetEffectBuffers().m_apTexStar[0].texture) return;
  ClearShaders();
  AddGlare(device);
}

void ComposeGlareOver() {
  gfx::Device* device = H::GetDevice();
  if (!device) return;
  ClearShaders();
  DrawViewportQuad(device);
  if (GetEffectBuffers().m_apTexStar[0].texture) AddGlare(device);
  ClearShaders();
}
