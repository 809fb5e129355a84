/*
 * Builds one draw table over slots 0 to 255 and draws it twice into a temporary target, then reads
 * the target back as an image. The device state is set by hand before the passes, because a
 * leftover state from an earlier frame would change the picture. The global render settings are
 * replaced by defaults for the duration and put back at the end.
 */
#include "tests/engine/render/frame/reference_picture.h"

#include <gtest/gtest.h>

#include "engine/graphics/device.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/render_states.h"
#include "engine/graphics/render_texture.h"
#include "engine/graphics/renderer_state.h"
#include "engine/render/draw_table.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/frame_scene.h"
#include "platform/gfx/device.h"

gfx::Image DrawReferencePicture(int width, int height) {
  gfx::Device* d = GetD3DDevice();
  // This must be a copy: the next line overwrites the global object that GetRenderSettings returns
  // by reference.
  const RenderSettings settings = GetRenderSettings();
  GetRenderSettings() = RenderSettings{};
  RenderTexture target;
  gfx::Ref<gfx::Surface> depth;
  // EXPECT is used because the ASSERT macros return without a value, which a function returning an
  // image cannot do.
  EXPECT_TRUE(target.Create(uint32_t(width), uint32_t(height), gfx::fmt::kA8R8G8B8));
  d->CreateDepthStencilSurface(uint32_t(width), uint32_t(height), gfx::fmt::kD24X8, 0, 0, false, depth.Out());
  d->BeginScene();
  DrawTable table;
  BuildDrawTable(table, 0, 255);
  d->SetRenderTarget(0, target.surface);
  d->SetDepthStencilSurface(depth.Get());
  d->Clear(0, nullptr, gfx::clear::kTarget | gfx::clear::kZBuffer, GetClearColor(), 1.0f, 0);
  MainEffect::SetTechnique(kTechT0);
  SetPointFilter();
  SetTextureClamp();
  SetDefaultRaster();
  EnableDepth();
  DisableAlphaBlend();
  SetTextureOnly();
  FrameScene::ApplyLight0();
  SetDepthMake(true);
  RenderDrawTablePass(0, 0, 255, 0, 0, 0, table);
  SetDepthMake(false);
  // The second pass drops pixels whose alpha is 0, so they leave the first pass's picture
  // unchanged.
  d->SetRenderState(gfx::rs::kAlphaFunc, gfx::cmp::kGreater);
  d->SetRenderState(gfx::rs::kAlphaRef, 0);
  d->SetRenderState(gfx::rs::kAlphaTestEnable, 1);
  RenderDrawTablePass(0, 0, 255, 0, 0, 1, table);
  d->SetRenderState(gfx::rs::kAlphaTestEnable, 0);
  SetDepthMake(true);
  d->EndScene();
  gfx::Image image;
  EXPECT_EQ(d->ReadSurface(target.surface, &image), gfx::Result::Ok);
  target.Release();
  GetRenderSettings() = settings;
  return image;
}
