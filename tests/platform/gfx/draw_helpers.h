#pragma once
// Vertex layouts and quads the draw tests share.
#include <cstdint>

#include "platform/gfx/device.h"

namespace gfxtest {

// FVF XYZRHW | DIFFUSE | TEX1: 28 bytes.
struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};
inline constexpr uint32_t kScreenFvf = gfx::fvf::kXyzRhw | gfx::fvf::kDiffuse | gfx::fvf::kTex1;
static_assert(sizeof(ScreenVertex) == 28);

// FVF XYZ | DIFFUSE | TEX1: 24 bytes.
struct WorldVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
inline constexpr uint32_t kWorldFvf = gfx::fvf::kXyz | gfx::fvf::kDiffuse | gfx::fvf::kTex1;
static_assert(sizeof(WorldVertex) == 24);

// Draws a pre-transformed quad covering pixels [x0, x1) x [y0, y1) exactly, with
// texture coordinates 0..1 and one vertex colour, as a triangle strip.
inline gfx::Result DrawScreenQuad(gfx::Device* d, float x0, float y0, float x1, float y1, uint32_t colour,
                                  float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f) {
  const ScreenVertex q[4] = {
      {x0 - 0.5f, y0 - 0.5f, 0.5f, 1.0f, colour, u0, v0},
      {x1 - 0.5f, y0 - 0.5f, 0.5f, 1.0f, colour, u1, v0},
      {x0 - 0.5f, y1 - 0.5f, 0.5f, 1.0f, colour, u0, v1},
      {x1 - 0.5f, y1 - 0.5f, 0.5f, 1.0f, colour, u1, v1},
  };
  d->SetFVF(kScreenFvf);
  return d->DrawPrimitiveUP(gfx::prim::kTriangleStrip, 2, q, sizeof(ScreenVertex));
}

// Stage 0 shows the texture alone; point filtering, clamped.
inline void TextureOnlyPointClamp(gfx::Device* d) {
  d->SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kSelectArg1);
  d->SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kTexture);
  d->SetTextureStageState(0, gfx::tss::kAlphaOp, gfx::top::kSelectArg1);
  d->SetTextureStageState(0, gfx::tss::kAlphaArg1, gfx::ta::kTexture);
  d->SetSamplerState(0, gfx::ss::kMagFilter, gfx::filter::kPoint);
  d->SetSamplerState(0, gfx::ss::kMinFilter, gfx::filter::kPoint);
  d->SetSamplerState(0, gfx::ss::kAddressU, gfx::address::kClamp);
  d->SetSamplerState(0, gfx::ss::kAddressV, gfx::address::kClamp);
  d->SetRenderState(gfx::rs::kLighting, 0);
  d->SetRenderState(gfx::rs::kZEnable, 0);
}

}  // namespace gfxtest
