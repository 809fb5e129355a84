/*
 * Draws screen-space quads from vertices already in pixel coordinates, passed straight to
 * DrawPrimitiveUP without a vertex buffer. DrawTextureToTarget binds the target, texture, viewport
 * and filter itself and can run the draw through the main effect. DrawFullScreenQuad leaves
 * target, texture and effect pass to its caller and takes its size from CurrentTargetSize.
 * GetTextureCoords and BlendColourKeepingAlpha only prepare coordinates and blend states for such
 * a draw.
 */
#include "engine/graphics/target_quads.h"

#include "engine/graphics/device_holder.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/render_states.h"
#include "platform/gfx/device.h"

namespace {

using H = CD3DDeviceHolder;

// The members of the vertex types here must stay in the order the FVF flags imply: position with
// rhw, then diffuse colour, then texture coordinates. An rhw of 1 leaves x and y as plain pixels.
struct TexVertex {
  float x, y, z, rhw;
  float u, v;
};

struct ColourVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};

struct ColourVertex2 {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v, u2, v2;
};

// True when either size divides the other: 640 and 1280 pass in both orders, 1920 and 1280 do not.
// Zero is refused first because it would become a divisor.
bool IsWholeMultiple(uint32_t a, uint32_t b) {
  if (a == 0 || b == 0) return false;
  return a >= b ? a % b == 0 : b % a == 0;
}

template <typename V>
void DrawFan(gfx::Device* device, const V (&quad)[4], uint8_t withEffect) {
  if (!withEffect) {
    device->DrawPrimitiveUP(gfx::prim::kTriangleFan, 2, quad, sizeof(V));
    return;
  }
  uint32_t passes = 0;
  // End has to match a successful Begin, so it runs even when there is no pass or BeginPass fails,
  // while EndPass runs only after a pass has begun.
  if (d3dx::Failed(MainEffect::Begin(&passes, 0))) return;
  if (passes > 0 && d3dx::Succeeded(MainEffect::BeginPass(0))) {
    device->DrawPrimitiveUP(gfx::prim::kTriangleFan, 2, quad, sizeof(V));
    MainEffect::EndPass();
  }
  MainEffect::End();
}

}  // namespace

void CurrentTargetSize(uint32_t* width, uint32_t* height) {
  *width = *height = 0;
  gfx::Device* device = H::GetDevice();
  if (!device) return;
  gfx::Ref<gfx::Surface> target;
  // The sizes are already 0 here, so a failed query reports 0 x 0.
  if (gfx::Failed(device->GetRenderTarget(0, target.Out())) || !target) return;
  *width = target->Desc().width;
  *height = target->Desc().height;
}

void BlendColourKeepingAlpha(uint32_t srcBlend, uint32_t destBlend) {
  EnableAlphaBlend(1);
  SetTextureModulate(1);
  H::SetRenderState(gfx::rs::kSrcBlend, srcBlend);
  H::SetRenderState(gfx::rs::kDestBlend, destBlend);
  // The alpha factors below count only while separate alpha blending is on: result alpha = source
  // x 0 + target x 1.
  H::SetRenderState(gfx::rs::kSeparateAlphaBlendEnable, 1);
  H::SetRenderState(gfx::rs::kBlendOpAlpha, gfx::blendop::kAdd);
  H::SetRenderState(gfx::rs::kSrcBlendAlpha, gfx::blend::kZero);
  H::SetRenderState(gfx::rs::kDestBlendAlpha, gfx::blend::kOne);
}

void DrawFullScreenQuad(float left, float top, float right, float bottom) {
  gfx::Device* device = H::GetDevice();
  uint32_t tw = 0, th = 0;
  CurrentTargetSize(&tw, &th);
  if (!device || tw == 0 || th == 0) return;
  const float w = static_cast<float>(tw), h = static_cast<float>(th);
  // Direct3D 9 puts pixel centres on whole coordinates, so the shift by half a pixel lines texels
  // up with pixels. A strip needs the top pair first, then the bottom pair.
  const TexVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1.0f, left, top},
                             {w - 0.5f, -0.5f, 0.5f, 1.0f, right, top},
                             {-0.5f, h - 0.5f, 0.5f, 1.0f, left, bottom},
                             {w - 0.5f, h - 0.5f, 0.5f, 1.0f, right, bottom}};
  H::SetRenderState(gfx::rs::kZEnable, 0);
  H::SetFVF(gfx::fvf::kXyzRhw | gfx::fvf::kTex1);
  device->DrawPrimitiveUP(gfx::prim::kTriangleStrip, 2, quad, sizeof(TexVertex));
  H::SetRenderState(gfx::rs::kZEnable, 1);
}

QuadCoords GetTextureCoords(gfx::Texture* source, const gfx::Rect* sourceRect, gfx::Texture* dest,
                            const gfx::Rect* destRect) {
  QuadCoords c;
  if (source && sourceRect) {
    const int32_t w = static_cast<int32_t>(source->Width()), h = static_cast<int32_t>(source->Height());
    if (w > 0 && h > 0) {
      // The division happens in int32_t before the cast. In a 256-wide source, a rectangle from 64
      // to 192 gives 0 and 0 and changes nothing; one from 256 to 512 gives 1 on the left and -1
      // on the right, so the quad runs from 1 to 2.
      c.left += static_cast<float>(sourceRect->left / w);
      c.top += static_cast<float>(sourceRect->top / h);
      c.right -= static_cast<float>((w - sourceRect->right) / w);
      c.bottom -= static_cast<float>((h - sourceRect->bottom) / h);
    }
  }
  if (dest && destRect) {
    const int32_t w = static_cast<int32_t>(dest->Width()), h = static_cast<int32_t>(dest->Height());
    if (w > 0 && h > 0) {
      c.left -= static_cast<float>(destRect->left / w);
      c.top -= static_cast<float>(destRect->top / h);
      c.right += static_cast<float>((w - destRect->right) / w);
      c.bottom += static_cast<float>((h - destRect->bottom) / h);
    }
  }
  return c;
}

void DrawTextureToTarget(gfx::Surface* target, gfx::Texture* texture, uint32_t colour, uint8_t secondCoords,
                         uint8_t withEffect, const gfx::Rect* inside) {
  gfx::Device* device = H::GetDevice();
  if (!device || !target) return;
  const uint32_t tw = target->Desc().width, th = target->Desc().height;
  // Without a texture the target's own size stands in, which selects the exact mapping below.
  const uint32_t sw = texture ? texture->Width() : tw, sh = texture ? texture->Height() : th;
  SetViewportSize(static_cast<float>(tw), static_cast<float>(th));
  H::SetFVF(gfx::fvf::kXyzRhw | gfx::fvf::kDiffuse | (secondCoords ? gfx::fvf::kTex2 : gfx::fvf::kTex1));
  DisableDepth();
  device->SetRenderTarget(0, target);
  H::SetTexture(0, texture);
  SetTextureClamp();
  // The new target brought a scissor rectangle of all of it.
  if (inside) {
    device->SetScissorRect(inside);
    H::SetRenderState(gfx::rs::kScissorTestEnable, 1);
  }

  const float w = static_cast<float>(tw), h = static_cast<float>(th);
  // Equal sizes and whole multiples map texel centres exactly under point
  // sampling; anything else is stretched with linear filtering, stopping just
  // short of the far edge so that clamping never repeats the last texel twice.
  const bool stretch = (sw != tw || sh != th) && !(IsWholeMultiple(sw, tw) && IsWholeMultiple(sh, th));
  float x0 = -0.5f, y0 = -0.5f, x1 = w - 0.5f, y1 = h - 0.5f, uv1 = 1.0f;
  if (stretch) {
    x0 = 0.0f;
    y0 = 0.0f;
    x1 = w;
    y1 = h;
    uv1 = 0.9999f;
    SetLinearFilter();
  } else {
    SetPointFilter();
  }
  if (secondCoords) {
    // A fan needs its corners in order round the edge, unlike the strip in DrawFullScreenQuad.
    const ColourVertex2 quad[4] = {{x0, y0, 0, 1, colour, 0, 0, 0, 0},
                                   {x1, y0, 0, 1, colour, uv1, 0, uv1, 0},
                                   {x1, y1, 0, 1, colour, uv1, uv1, uv1, uv1},
                                   {x0, y1, 0, 1, colour, 0, uv1, 0, uv1}};
    DrawFan(device, quad, withEffect);
  } else {
    const ColourVertex quad[4] = {{x0, y0, 0, 1, colour, 0, 0},
                                  {x1, y0, 0, 1, colour, uv1, 0},
                                  {x1, y1, 0, 1, colour, uv1, uv1},
                                  {x0, y1, 0, 1, colour, 0, uv1}};
    DrawFan(device, quad, withEffect);
  }
  // Only the scissor test is switched back; the target, texture, filter and depth setting stay as
  // set here.
  if (inside) H::SetRenderState(gfx::rs::kScissorTestEnable, 0);
}
