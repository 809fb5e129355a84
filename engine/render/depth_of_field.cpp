/*
 * Blurs a copy of the picture and lets pass 1 of the depth-of-field technique mix it with the
 * sharp one. RenderDepthOfFieldPass checks its inputs before it changes any device state, derives
 * the blend values from the camera, runs FilterInto four times over the two work buffers and then
 * draws the composite. The draws share render states set once at the start, so the order of the
 * steps matters. The stored focus point is separate and does not enter the computation.
 */
#include "engine/render/depth_of_field.h"

#include <cmath>

#include "engine/graphics/device_holder.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/render/frame_scene.h"
#include "engine/graphics/main_effect.h"
#include "engine/render/post_tables.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/render_states.h"
#include "engine/graphics/target_quads.h"
#include "platform/gfx/device.h"

namespace {

using H = CD3DDeviceHolder;

d3dx::Vector3 g_focusPoint;

// The composite samples the sharp picture around each pixel at three points a
// half pixel out, 120 degrees apart.
constexpr float kTwoThirdsPi = 2.0943952f;
// Depth testing is off while these quads are drawn, so this only has to be a valid depth.
constexpr float kQuadDepth = 0.1f;

// A pre-transformed vertex with four coordinate pairs.
struct Tex4Vertex {
  float x, y, z, rhw;
  float uv[4][2];
};

// Must match the layout of Tex4Vertex: four position floats, then four pairs, 48 bytes a vertex.
constexpr uint32_t kTex4Fvf = gfx::fvf::kXyzRhw | gfx::fvf::kTex4;

// A fan over (x0, y0)-(x1, y1) whose coordinate pairs are the corner's (u, v)
// plus the four offsets.
void DrawTex4Quad(gfx::Device* device, float x0, float y0, float x1, float y1, const d3dx::Vector2 (&shift)[4]) {
  // The corners run clockwise on screen, so the counter-clockwise culling set by the pass keeps
  // the quad.
  const float corners[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
  Tex4Vertex quad[4];
  for (int i = 0; i < 4; ++i) {
    quad[i] = {corners[i][0], corners[i][1], kQuadDepth, 1.0f, {}};
    for (int k = 0; k < 4; ++k) {
      quad[i].uv[k][0] = corners[i][2] + shift[k].x;
      quad[i].uv[k][1] = corners[i][3] + shift[k].y;
    }
  }
  H::SetFVF(kTex4Fvf);
  device->DrawPrimitiveUP(gfx::prim::kTriangleFan, 2, quad, sizeof(Tex4Vertex));
}

// Runs one pass of the current technique around a draw.
template <typename Draw>
void InPass(uint32_t pass, Draw draw) {
  uint32_t passes = 0;
  // End is owed only after a successful Begin, and EndPass only after a successful BeginPass; on
  // failure, or when the technique has too few passes, the draw is skipped.
  if (d3dx::Failed(MainEffect::Begin(&passes, 0))) return;
  if (pass < passes && d3dx::Succeeded(MainEffect::BeginPass(pass))) {
    draw();
    MainEffect::EndPass();
  }
  MainEffect::End();
}

// Shrinks (or blurs) source into target: four taps a texel of sourceTexel apart.
void FilterInto(gfx::Device* device, gfx::Surface* target, gfx::Texture* source, float texelU, float texelV) {
  const uint32_t w = target->Desc().width, h = target->Desc().height;
  device->SetRenderTarget(0, target);
  SetViewportSize(static_cast<float>(w), static_cast<float>(h));
  MainEffect::SetTexture(kFxSrcTex, source);
  // The quad starts at 0 rather than -0.5, so between buffers of equal size pixel i samples at
  // i/w, on the edge between texels i-1 and i. The tap one texel further lies on the other edge of
  // texel i, which keeps the taps centred on it.
  const d3dx::Vector2 taps[4] = {{0, 0}, {texelU, 0}, {0, texelV}, {texelU, texelV}};
  InPass(0, [&] { DrawTex4Quad(device, 0, 0, static_cast<float>(w), static_cast<float>(h), taps); });
}

}  // namespace

void SetDofFocusPoint(float x, float y, float z) { g_focusPoint = {x, y, z}; }

void GetDofFocusPoint(d3dx::Vector3* out) {
  if (out) *out = g_focusPoint;
}

bool RenderDepthOfFieldPass(int slot, gfx::Surface* target, gfx::Texture* picture) {
  gfx::Device* device = H::GetDevice();
  EffectBufferSet& b = GetEffectBuffers();
  if (!GetRenderSettings().DepthSetting || !DepthOfFieldReady || !FrameScene::MeshLoaded(slot)) return false;
  if (!device || !target || !picture || !b.m_pPostTex[0].surface || !b.m_pPostTex[1].surface) return false;

  const d3dx::Vector3 eye = FrameScene::EyePosition(), at = FrameScene::LookAt();
  // The focus distance is the length from eye to look-at point: from (0, 0, -5) to the origin it
  // is 5.
  const d3dx::Vector3 d{at.x - eye.x, at.y - eye.y, at.z - eye.z};
  const DepthOfFieldShape shape =
      ComputeDepthOfFieldShape(d3dx::Vec3Length(&d), FrameScene::ZScale(slot), GetDepthOfFieldBase());

  // Clearing the shaders leaves no technique selected, so the technique has to be set after it.
  ClearShaders();
  MainEffect::SetTechnique(kTechDepthOfField);
  H::SetRenderState(gfx::rs::kCullMode, gfx::cull::kCcw);
  H::SetRenderState(gfx::rs::kAlphaBlendEnable, 0);
  H::SetRenderState(gfx::rs::kZEnable, 0);
  H::SetRenderState(gfx::rs::kZWriteEnable, 0);
  H::SetRenderState(gfx::rs::kLighting, 0);
  H::SetTextureStageState(0, gfx::tss::kAlphaOp, gfx::top::kDisable);
  H::SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kSelectArg1);
  H::SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kTexture);
  H::SetTextureStageState(1, gfx::tss::kColorOp, gfx::top::kDisable);

  // Shrink the picture into the first work buffer, then blur back and forth.
  SetLinearFilter();
  H::SetRenderState(gfx::rs::kFillMode, gfx::fill::kSolid);
  FilterInto(device, b.m_pPostTex[0].surface, picture, 1.0f / static_cast<float>(picture->Width()),
             1.0f / static_cast<float>(picture->Height()));
  const float pu = 1.0f / static_cast<float>(b.m_pPostTex[0].surface->Desc().width);
  const float pv = 1.0f / static_cast<float>(b.m_pPostTex[0].surface->Desc().height);
  // Each blur reads the buffer the previous one wrote, never its own target. Three blurs end in
  // buffer 1, which the composite reads; another count must change that too.
  FilterInto(device, b.m_pPostTex[1].surface, b.m_pPostTex[0].texture, pu, pv);
  FilterInto(device, b.m_pPostTex[0].surface, b.m_pPostTex[1].texture, pu, pv);
  FilterInto(device, b.m_pPostTex[1].surface, b.m_pPostTex[0].texture, pu, pv);

  // Composite: colour from the shader, the target's alpha kept.
  const uint32_t w = target->Desc().width, h = target->Desc().height;
  device->SetRenderTarget(0, target);
  SetViewportSize(static_cast<float>(w), static_cast<float>(h));
  // Only the fourth components carry the values; the others stay zero.
  const d3dx::Vector4 centre{0, 0, 0, shape.centre}, scale{0, 0, 0, shape.scale};
  MainEffect::SetVector(kFxvCenter, &centre);
  MainEffect::SetVector(kFxvScale, &scale);
  // Taken from the width and used for both axes: at 1280 wide r is about 0.00039, and the last two
  // shifts are about (-0.0002, 0.00034) and (-0.0002, -0.00034).
  const float r = 0.5f / static_cast<float>(w);
  const d3dx::Vector2 shift[4] = {{0, 0},
                                  {r, 0},
                                  {r * std::cos(kTwoThirdsPi), r * std::sin(kTwoThirdsPi)},
                                  {r * std::cos(-kTwoThirdsPi), r * std::sin(-kTwoThirdsPi)}};
  BlendColourKeepingAlpha(gfx::blend::kOne, gfx::blend::kZero);
  // The sharp picture is read while the target is written, so the two must not share a surface.
  MainEffect::SetTexture(kFxSrcTex2, picture);
  MainEffect::SetTexture(kFxBlurTex, b.m_pPostTex[1].texture);
  InPass(1, [&] {
    // Half a pixel back puts pixel centres on texel centres: pixel 0 samples at u = 0.5 / w.
    DrawTex4Quad(device, -0.5f, -0.5f, static_cast<float>(w) - 0.5f, static_cast<float>(h) - 0.5f, shift);
  });

  // Leaves ordinary alpha blending configured but switched off. The depth states, the cull mode
  // and the render target are not put back here.
  H::SetRenderState(gfx::rs::kBlendOp, gfx::blendop::kAdd);
  H::SetRenderState(gfx::rs::kSrcBlend, gfx::blend::kSrcAlpha);
  H::SetRenderState(gfx::rs::kDestBlend, gfx::blend::kInvSrcAlpha);
  H::SetRenderState(gfx::rs::kAlphaBlendEnable, 0);
  H::SetRenderState(gfx::rs::kSeparateAlphaBlendEnable, 0);
  return true;
}
