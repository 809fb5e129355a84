/*
 * Sets groups of Direct3D states for the drawing modules, nearly all for texture stage and sampler
 * 0. States stay on the device until something changes them, and each function touches only its
 * own group, so a pass must call every group it depends on and cannot count on the rest being at
 * defaults. The viewport functions and ClearShaders call the device directly and therefore check
 * for null themselves.
 */
#include "engine/graphics/render_states.h"

#include <cmath>

#include "engine/graphics/device_holder.h"
#include "engine/graphics/main_effect.h"
#include "platform/gfx/limits.h"
#include "platform/gfx/types.h"

namespace {

using H = CD3DDeviceHolder;

// Truncates toward zero; negative, NaN and oversized values give no valid size
// (the device then refuses the viewport) instead of undefined conversions.
uint32_t TruncatedSize(float v) {
  // Written as a negated comparison because NaN fails every comparison and so ends up here too. A
  // width of 639.9 passes both tests and becomes 639.
  if (!(v >= 0.0f)) return 0;
  if (v >= static_cast<float>(gfx::kMaxTextureSize)) return gfx::kMaxTextureSize;
  return static_cast<uint32_t>(std::trunc(v));
}

}  // namespace

// The blend operation and separate alpha blending are not set here, so they carry over from
// earlier calls such as EnableAlphaBlend. With blend off, both factor arguments are ignored.
void SetScreenQuadStates(bool blend, uint32_t srcBlend, uint32_t destBlend, bool linear) {
  H::SetRenderState(gfx::rs::kAlphaBlendEnable, blend ? 1 : 0);
  H::SetRenderState(gfx::rs::kSrcBlend, blend ? srcBlend : gfx::blend::kOne);
  H::SetRenderState(gfx::rs::kDestBlend, blend ? destBlend : gfx::blend::kZero);
  H::SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kModulate);
  H::SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kTexture);
  H::SetTextureStageState(0, gfx::tss::kColorArg2, gfx::ta::kDiffuse);
  H::SetTextureStageState(0, gfx::tss::kAlphaOp, gfx::top::kModulate);
  H::SetTextureStageState(0, gfx::tss::kAlphaArg1, gfx::ta::kTexture);
  H::SetTextureStageState(0, gfx::tss::kAlphaArg2, gfx::ta::kDiffuse);
  // A mirrored quad has its winding reversed and would vanish if culling were on.
  H::SetRenderState(gfx::rs::kCullMode, gfx::cull::kNone);
  const uint32_t filter = linear ? gfx::filter::kLinear : gfx::filter::kPoint;
  H::SetSamplerState(0, gfx::ss::kMagFilter, filter);
  H::SetSamplerState(0, gfx::ss::kMinFilter, filter);
}

void DisableDepth() {
  H::SetRenderState(gfx::rs::kZEnable, 0);
  H::SetRenderState(gfx::rs::kZWriteEnable, 0);
}

void EnableDepth() {
  H::SetRenderState(gfx::rs::kZEnable, 1);
  H::SetRenderState(gfx::rs::kZWriteEnable, 1);
}

void SetDefaultRaster() {
  H::SetRenderState(gfx::rs::kCullMode, gfx::cull::kCcw);
  H::SetRenderState(gfx::rs::kFillMode, gfx::fill::kSolid);
}

// Only colour is chosen here; the alpha operation of stage 0 keeps its last setting. The second
// argument needs no value, since SELECTARG1 ignores it.
void SetTextureOnly() {
  H::SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kSelectArg1);
  H::SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kTexture);
  // Disabling a stage also ends the chain, so no later stage adds to the colour.
  H::SetTextureStageState(1, gfx::tss::kColorOp, gfx::top::kDisable);
  H::SetTexture(1, nullptr);
}

void SetTextureModulate(uint8_t modulate) {
  if (modulate) {
    H::SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kModulate);
    H::SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kTexture);
    H::SetTextureStageState(0, gfx::tss::kColorArg2, gfx::ta::kDiffuse);
  } else {
    H::SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kSelectArg1);
    H::SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kTexture);
  }
}

// EnableAlphaBlend turns on separate alpha blending, so it has to be turned off here as well. The
// blend operations keep their values.
void DisableAlphaBlend() {
  H::SetRenderState(gfx::rs::kAlphaBlendEnable, 0);
  H::SetRenderState(gfx::rs::kSeparateAlphaBlendEnable, 0);
  H::SetRenderState(gfx::rs::kSrcBlend, gfx::blend::kOne);
  H::SetRenderState(gfx::rs::kDestBlend, gfx::blend::kZero);
  H::SetTextureStageState(1, gfx::tss::kColorOp, gfx::top::kDisable);
  H::SetTextureStageState(1, gfx::tss::kAlphaOp, gfx::top::kDisable);
}

void EnableAlphaBlend(uint8_t modulateAlpha) {
  H::SetRenderState(gfx::rs::kAlphaBlendEnable, 1);
  H::SetRenderState(gfx::rs::kBlendOp, gfx::blendop::kAdd);
  H::SetRenderState(gfx::rs::kSrcBlend, gfx::blend::kSrcAlpha);
  H::SetRenderState(gfx::rs::kDestBlend, gfx::blend::kInvSrcAlpha);
  if (modulateAlpha) {
    H::SetTextureStageState(0, gfx::tss::kAlphaOp, gfx::top::kModulate);
    H::SetTextureStageState(0, gfx::tss::kAlphaArg1, gfx::ta::kTexture);
    H::SetTextureStageState(0, gfx::tss::kAlphaArg2, gfx::ta::kDiffuse);
  } else {
    H::SetTextureStageState(0, gfx::tss::kAlphaOp, gfx::top::kSelectArg1);
    H::SetTextureStageState(0, gfx::tss::kAlphaArg1, gfx::ta::kTexture);
  }
  // Without a separate alpha operation the colour factors would also apply to alpha: source 0.25
  // over target 0.75 would give 0.25 x 0.25 + 0.75 x 0.75 = 0.625 and make the target more
  // transparent. MAX keeps 0.75.
  H::SetRenderState(gfx::rs::kSeparateAlphaBlendEnable, 1);
  H::SetRenderState(gfx::rs::kBlendOpAlpha, gfx::blendop::kMax);
  // Direct3D 9 ignores the factors for MAX, so these two do not affect the result while that
  // operation is set.
  H::SetRenderState(gfx::rs::kSrcBlendAlpha, gfx::blend::kSrcAlpha);
  H::SetRenderState(gfx::rs::kDestBlendAlpha, gfx::blend::kDestAlpha);
}

void SetTextureClamp() {
  H::SetSamplerState(0, gfx::ss::kAddressU, gfx::address::kClamp);
  H::SetSamplerState(0, gfx::ss::kAddressV, gfx::address::kClamp);
}

// The mip filter is left alone, here and in SetLinearFilter.
void SetPointFilter() {
  H::SetSamplerState(0, gfx::ss::kMagFilter, gfx::filter::kPoint);
  H::SetSamplerState(0, gfx::ss::kMinFilter, gfx::filter::kPoint);
}

void SetLinearFilter() {
  H::SetSamplerState(0, gfx::ss::kMagFilter, gfx::filter::kLinear);
  H::SetSamplerState(0, gfx::ss::kMinFilter, gfx::filter::kLinear);
}

void SetViewportSize(float width, float height) {
  gfx::Device* device = H::GetDevice();
  if (!device) return;
  gfx::Viewport vp;
  vp.x = 0;
  vp.y = 0;
  vp.width = TruncatedSize(width);
  vp.height = TruncatedSize(height);
  vp.minZ = 0.0f;
  vp.maxZ = 1.0f;
  device->SetViewport(&vp);
}

void SetViewportFromSurface(gfx::Surface* surface) {
  if (!surface) return;
  gfx::SurfaceDesc desc;
  surface->GetDesc(&desc);
  // Whole numbers up to 2^24 are exact as floats, so truncating them again loses nothing.
  SetViewportSize(static_cast<float>(desc.width), static_cast<float>(desc.height));
}

void ClearShaders() {
  MainEffect::SetTechnique(kUnboundTechnique);
  if (gfx::Device* device = H::GetDevice()) {
    // With both shaders null, Direct3D 9 returns to its fixed-function pipeline, the one that
    // obeys the texture stage states set above.
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
  }
}
