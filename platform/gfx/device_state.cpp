/*
 * Resets the state shadow to the values a fresh device reports. SetDefaults overwrites every field
 * of DeviceState in place: the packed arrays are zeroed and then given their non-zero defaults,
 * and bound objects are let go by resetting their references. It issues no GL call itself, and
 * marks the samplers dirty so that their GL objects take the new values later.
 */
#include "platform/gfx/device_state.h"

namespace gfx {
namespace {

void Identity(std::array<float, 16>& m) {
  m.fill(0.0f);
  m[0] = m[5] = m[10] = m[15] = 1.0f;
}

}  // namespace

void DeviceState::SetDefaults(bool hasAutoDepth) {
  // A render state not named below stays 0, so the scissor test, for one, starts switched off.
  renderStates.fill(0);
  auto& r = renderStates;
  r[rs::kZEnable] = hasAutoDepth ? 1 : 0;
  r[rs::kFillMode] = fill::kSolid;
  r[rs::kShadeMode] = 2;  // Gouraud
  r[rs::kZWriteEnable] = 1;
  r[rs::kLastPixel] = 1;
  r[rs::kSrcBlend] = blend::kOne;
  r[rs::kDestBlend] = blend::kZero;
  r[rs::kCullMode] = cull::kCcw;
  r[rs::kZFunc] = cmp::kLessEqual;
  r[rs::kAlphaFunc] = cmp::kAlways;
  r[rs::kClipping] = 1;
  r[rs::kLighting] = 1;
  r[rs::kColorVertex] = 1;
  r[rs::kTextureFactor] = 0xFFFFFFFFu;
  r[rs::kPointSize] = 0x3F800000u;  // 1.0f
  r[rs::kMultisampleAntialias] = 1;
  r[rs::kMultisampleMask] = 0xFFFFFFFFu;
  r[rs::kColorWriteEnable] = 0xF;
  r[rs::kBlendOp] = blendop::kAdd;
  r[rs::kBlendFactor] = 0xFFFFFFFFu;
  r[rs::kSrcBlendAlpha] = blend::kOne;
  r[rs::kDestBlendAlpha] = blend::kZero;
  r[rs::kBlendOpAlpha] = blendop::kAdd;

  for (uint32_t s = 0; s < kMaxTextureStages; ++s) {
    auto& t = stageStates[s];
    t.fill(0);
    // Only stage 0 starts active, and stage s reads the coordinate set of the same number.
    t[tss::kColorOp] = s == 0 ? top::kModulate : top::kDisable;
    t[tss::kColorArg1] = ta::kTexture;
    t[tss::kColorArg2] = ta::kCurrent;
    t[tss::kAlphaOp] = s == 0 ? top::kSelectArg1 : top::kDisable;
    t[tss::kAlphaArg1] = ta::kTexture;
    t[tss::kAlphaArg2] = ta::kCurrent;
    t[tss::kTexCoordIndex] = s;
    t[tss::kColorArg0] = ta::kCurrent;
    t[tss::kAlphaArg0] = ta::kCurrent;
    t[tss::kResultArg] = ta::kCurrent;
  }
  for (auto& sm : samplerStates) {
    sm.fill(0);
    sm[ss::kAddressU] = sm[ss::kAddressV] = sm[ss::kAddressW] = address::kWrap;
    sm[ss::kMagFilter] = sm[ss::kMinFilter] = filter::kPoint;
    sm[ss::kMipFilter] = filter::kNone;
    sm[ss::kMaxAnisotropy] = 1;
  }
  for (auto& t : textures) t.Reset();
  for (auto& m : transforms) Identity(m);
  lights = {};
  lightEnabled = {};
  material = Material{};
  fvf = 0;
  fvfElements.clear();
  fvfStride = 0;
  for (auto& s : streams) s = StreamBinding{};
  indices.Reset();
  vertexShader.Reset();
  pixelShader.Reset();
  // Device's m_framebufferDirty lies outside this struct, so emptying these bindings does not by
  // itself make ApplyFramebuffer attach anew.
  for (auto& t : renderTargets) t.Reset();
  depthStencil.Reset();
  viewport = Viewport{};
  scissor = Rect{};
  dirtySamplers = ~0u;
}

}  // namespace gfx
