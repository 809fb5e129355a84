// Fixed-function draws: the pixel-centre rule, texturing, blending, alpha test,
// culling, transforms and render-to-texture orientation.
#include <gtest/gtest.h>

#include "platform/math/math.h"
#include "platform/gfx/device.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"
#include "tests/platform/gfx/draw_helpers.h"
#include "tests/support/gfx_device.h"
#include "tests/support/image_compare.h"

using gfxtest::DrawScreenQuad;
using testsupport::GfxTest;
using testsupport::ImagesMatch;
using testsupport::RegionIs;

namespace {

// Draws small quads and triangles, reads the target back and compares pixels, mostly with no
// tolerance, so that a shift of half a pixel shows. The fixture clears colour and depth and sets
// up plain textured drawing; a test then changes the states it is about, draws and reads the
// frame. Device state carries over from one draw to the next within a test, so the order of target
// switches, stage setup and clears matters. The quad helper takes pixel bounds and moves them by
// half a pixel, because pixel centres lie on integer coordinates. Regions are given as left, top,
// right and bottom, the last two exclusive.
gfx::Image Checker4x4() {
  gfx::Image img(4, 4);
  // The sixteen values are all different, so a flipped, mirrored, transposed or shifted copy
  // cannot pass for the right one.
  const gfx::Color32 colours[16] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF800000, 0xFF008000,
                                    0xFF000080, 0xFF808080, 0xFF123456, 0xFF654321, 0xFFABCDEF, 0xFFFEDCBA,
                                    0xFF010203, 0xFFF0E0D0, 0xFF7F7F7F, 0xFF000000};
  // Fills row by row from the top: entry 6 lands at x 2, y 1.
  for (uint32_t i = 0; i < 16; ++i) img.SetPixel(i % 4, i / 4, colours[i]);
  return img;
}

class GfxDraw : public GfxTest {
 protected:
  // The base setup has to run first, since the calls after it work on m_device. Depth is cleared
  // to 1, the far end, so a first draw at any z from 0 to 1 passes a less-or-equal test.
  void SetUp() override {
    GfxTest::SetUp();
    gfxtest::TextureOnlyPointClamp(m_device.Get());
    m_device->Clear(0, nullptr, gfx::clear::kTarget | gfx::clear::kZBuffer, 0xFF000000, 1.0f, 0);
  }
};

TEST_F(GfxDraw, pretransformed_quad_with_point_filter_reproduces_a_4x4_texture_exactly) {
  const gfx::Image texels = Checker4x4();
  gfx::Ref<gfx::Texture> tex = m_device.MakeTexture(texels);
  ASSERT_TRUE(tex);
  m_device->SetTexture(0, tex.Get());

  // Onto a 4 x 4 target: texel for pixel.
  gfx::Ref<gfx::Surface> small;
  gfx::Ref<gfx::Texture> target = m_device.MakeRenderTexture(4, 4, &small, gfx::fmt::kA8R8G8B8);
  ASSERT_TRUE(target);
  // No viewport is set in this test, so it also relies on a change of target resetting the
  // viewport to the new target's size. A 4 x 4 viewport left behind would cut off the 64 x 64 quad
  // further down.
  m_device->SetRenderTarget(0, small.Get());
  // With no depth surface bound, depth plays no part in the draw. It is not bound again, so the
  // second quad is drawn without depth as well.
  m_device->SetDepthStencilSurface(nullptr);
  ASSERT_EQ(DrawScreenQuad(m_device.Get(), 0, 0, 4, 4, 0xFFFFFFFF), gfx::Result::Ok);
  EXPECT_TRUE(ImagesMatch(texels, m_device.Read(small.Get())));

  // Onto the 64 x 64 back buffer: each texel becomes an exact 16 x 16 block.
  gfx::Ref<gfx::Surface> back;
  m_device->GetBackBuffer(0, 0, back.Out());
  m_device->SetRenderTarget(0, back.Get());
  ASSERT_EQ(DrawScreenQuad(m_device.Get(), 0, 0, 64, 64, 0xFFFFFFFF), gfx::Result::Ok);
  gfx::Image expected(64, 64);
  // Integer division picks the texel: pixel (17, 40) expects texel (1, 2), which is entry 9,
  // 0xFF654321.
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x) expected.SetPixel(x, y, texels.Pixel(x / 16, y / 16));
  EXPECT_TRUE(ImagesMatch(expected, m_device.ReadTarget()));
}

// Each draw samples with the states set before it, on whichever stage: a
// change, a change back, and a state set again to the value it has.
TEST_F(GfxDraw, sampler_states_set_between_draws_take_effect_on_the_next_draw) {
  gfx::Image texels(2, 1);
  texels.SetPixel(0, 0, 0xFF000000);
  texels.SetPixel(1, 0, 0xFFFFFFFF);
  gfx::Ref<gfx::Texture> tex = m_device.MakeTexture(texels);
  ASSERT_TRUE(tex);
  // Stage 0 runs first with stage 1 disabled. In the second pass stage 0 has no texture and stage
  // 1 selects its own, so the sampler of the stage under test alone decides the result.
  for (uint32_t stage : {0u, 1u}) {
    m_device->SetTexture(0, stage == 0 ? tex.Get() : nullptr);
    m_device->SetTexture(1, stage == 1 ? tex.Get() : nullptr);
    m_device->SetTextureStageState(1, gfx::tss::kColorOp, stage == 1 ? gfx::top::kSelectArg1 : gfx::top::kDisable);
    m_device->SetTextureStageState(1, gfx::tss::kColorArg1, gfx::ta::kTexture);
    // The quad's vertices carry one set of texture coordinates, so stage 1 has to read set 0 as
    // well.
    m_device->SetTextureStageState(1, gfx::tss::kTexCoordIndex, 0);
    // Only U needs the clamp: the texture is one texel high, so V finds the same texel whether it
    // wraps or clamps. Wrapping in U would blend black with white at the outer edges of the linear
    // band.
    m_device->SetSamplerState(stage, gfx::ss::kAddressU, gfx::address::kClamp);
    // Point, linear, point again, and point once more: a hard edge, a ramp, a hard edge.
    const uint32_t filters[] = {gfx::filter::kPoint, gfx::filter::kLinear, gfx::filter::kPoint, gfx::filter::kPoint};
    // The four bands are 16 rows each and together cover the whole target, so the second pass
    // leaves nothing of the first. The frame is read only after the last draw; a state applied
    // late, or to draws already made, would show in the wrong band.
    for (uint32_t i = 0; i < 4; ++i) {
      // Two texels spread over 64 pixels are magnified, so the magnification filter is the one
      // that counts.
      m_device->SetSamplerState(stage, gfx::ss::kMagFilter, filters[i]);
      const float y = static_cast<float>(i * 16);
      ASSERT_EQ(DrawScreenQuad(m_device.Get(), 0, y, 64, y + 16, 0xFFFFFFFF), gfx::Result::Ok);
    }
    const gfx::Image img = m_device.ReadTarget();
    for (uint32_t i = 0; i < 4; ++i) {
      // Samples the middle row of the band, 8 rows away from its neighbours.
      const uint32_t y = i * 16 + 8;
      const bool linear = filters[i] == gfx::filter::kLinear;
      EXPECT_EQ(img.Pixel(4, y), 0xFF000000u) << "stage " << stage << ", draw " << i;
      EXPECT_EQ(img.Pixel(59, y), 0xFFFFFFFFu) << "stage " << stage << ", draw " << i;
      // Pixel 31 has u = 31.5 / 64, or 0.984 in texels. Point sampling takes texel 0, black.
      // Linear sampling measures from the texel centre at 0.5 and gives white a weight of 0.484,
      // about 0x7B, well inside the accepted range.
      const uint32_t middle = img.Pixel(31, y) & 0xFF;
      if (linear) EXPECT_TRUE(middle > 0x40 && middle < 0xC0) << "stage " << stage << ": " << middle;
      else EXPECT_EQ(middle, 0x00u) << "stage " << stage << ", draw " << i;
    }
  }
}

TEST_F(GfxDraw, pretransformed_quad_covers_exactly_its_pixels_inside_a_viewport) {
  // The viewport spans x 16..47 and y 8..47, and the quad lies wholly inside it. Pretransformed
  // vertices are already in target coordinates, so the quad must stay at (20, 10) and not move by
  // the viewport's origin to (36, 18).
  gfx::Viewport vp{16, 8, 32, 40, 0.0f, 1.0f};
  m_device->SetViewport(&vp);
  m_device->SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kDiffuse);
  ASSERT_EQ(DrawScreenQuad(m_device.Get(), 20, 10, 30, 13, 0xFF00FF00), gfx::Result::Ok);
  const gfx::Image img = m_device.ReadTarget();
  EXPECT_TRUE(RegionIs(img, 20, 10, 30, 13, 0xFF00FF00));
  // The four black regions, above, below, left and right, make up the rest of the target, so one
  // stray pixel anywhere fails the test.
  EXPECT_TRUE(RegionIs(img, 0, 0, 64, 10, 0xFF000000));
  EXPECT_TRUE(RegionIs(img, 0, 13, 64, 64, 0xFF000000));
  EXPECT_TRUE(RegionIs(img, 0, 10, 20, 13, 0xFF000000));
  EXPECT_TRUE(RegionIs(img, 30, 10, 64, 13, 0xFF000000));
}

TEST_F(GfxDraw, rendering_into_a_texture_then_sampling_v_0_reads_its_top_row) {
  gfx::Ref<gfx::Surface> level;
  gfx::Ref<gfx::Texture> rt = m_device.MakeRenderTexture(8, 8, &level, gfx::fmt::kA8R8G8B8);
  ASSERT_TRUE(rt);
  gfx::Ref<gfx::Surface> back;
  // Keeps the current target before it is replaced, as it has to be bound again for the second
  // half.
  m_device->GetRenderTarget(0, back.Out());
  m_device->SetRenderTarget(0, level.Get());
  m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF0000FF, 1.0f, 0);
  // The top two rows red, drawn (not cleared) so that the draw path's orientation counts.
  m_device->SetTexture(0, nullptr);
  m_device->SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kSelectArg1);
  m_device->SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kDiffuse);
  ASSERT_EQ(DrawScreenQuad(m_device.Get(), 0, 0, 8, 2, 0xFFFF0000), gfx::Result::Ok);

  // The target has to change before rt is bound for sampling: a texture must not be read while it
  // is being rendered to.
  m_device->SetRenderTarget(0, back.Get());
  // Undoes the diffuse-only stage set above; otherwise the quads would come out in their white
  // vertex colour.
  gfxtest::TextureOnlyPointClamp(m_device.Get());
  m_device->SetTexture(0, rt.Get());
  // A strip that samples only v = 0 (the texture's first row).
  ASSERT_EQ(DrawScreenQuad(m_device.Get(), 0, 0, 64, 4, 0xFFFFFFFF, 0.0f, 0.0f, 1.0f, 0.0f), gfx::Result::Ok);
  // And the whole texture below it: red on top, blue beneath.
  ASSERT_EQ(DrawScreenQuad(m_device.Get(), 0, 8, 64, 72 - 8, 0xFFFFFFFF), gfx::Result::Ok);
  const gfx::Image img = m_device.ReadTarget();
  EXPECT_TRUE(RegionIs(img, 0, 0, 64, 4, 0xFFFF0000));
  // Two red rows out of eight are a quarter of the texture, and a quarter of the 56 rows from 8 to
  // 64 is 14, so red ends at row 22. An upside-down texture would show blue here.
  EXPECT_TRUE(RegionIs(img, 0, 8, 64, 8 + 14, 0xFFFF0000));
  EXPECT_TRUE(RegionIs(img, 0, 8 + 14, 64, 64, 0xFF0000FF));
}

TEST_F(GfxDraw, alpha_test_greater_than_zero_drops_zero_alpha_texels) {
  gfx::Image texels(2, 1);
  texels.SetPixel(0, 0, 0x00FF0000);  // transparent red: dropped
  texels.SetPixel(1, 0, 0xFF00FF00);  // opaque green: kept
  gfx::Ref<gfx::Texture> tex = m_device.MakeTexture(texels);
  m_device->SetTexture(0, tex.Get());
  m_device->SetRenderState(gfx::rs::kAlphaTestEnable, 1);
  m_device->SetRenderState(gfx::rs::kAlphaFunc, gfx::cmp::kGreater);
  // The comparison is strict: alpha 0 is not greater than 0 and is dropped, while 0xFF passes.
  m_device->SetRenderState(gfx::rs::kAlphaRef, 0);
  // Blue occurs in neither texel, so a dropped pixel can be told from a drawn one.
  m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF0000FF, 1.0f, 0);
  ASSERT_EQ(DrawScreenQuad(m_device.Get(), 0, 0, 64, 64, 0xFFFFFFFF), gfx::Result::Ok);
  const gfx::Image img = m_device.ReadTarget();
  EXPECT_TRUE(RegionIs(img, 0, 0, 32, 64, 0xFF0000FF));
  EXPECT_TRUE(RegionIs(img, 32, 0, 64, 64, 0xFF00FF00));
  // Without the test the transparent texel is drawn.
  m_device->SetRenderState(gfx::rs::kAlphaTestEnable, 0);
  DrawScreenQuad(m_device.Get(), 0, 0, 64, 64, 0xFFFFFFFF);
  EXPECT_TRUE(RegionIs(m_device.ReadTarget(), 0, 0, 32, 64, 0xFFFF0000, 0, true));
}

TEST_F(GfxDraw, separate_alpha_max_keeps_the_larger_alpha_while_colour_blends) {
  gfx::Ref<gfx::Surface> level;
  gfx::Ref<gfx::Texture> rt = m_device.MakeRenderTexture(16, 16, &level, gfx::fmt::kA8R8G8B8);
  m_device->SetRenderTarget(0, level.Get());
  m_device->SetDepthStencilSurface(nullptr);
  m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xBF0000FF, 1.0f, 0);  // alpha .75, blue
  m_device->SetTexture(0, nullptr);
  m_device->SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kSelectArg1);
  m_device->SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kDiffuse);
  // The blend factors come from the source alpha, so the alpha stage has to pass on the vertex
  // alpha 0x40 too, not just the colour.
  m_device->SetTextureStageState(0, gfx::tss::kAlphaOp, gfx::top::kSelectArg1);
  m_device->SetTextureStageState(0, gfx::tss::kAlphaArg1, gfx::ta::kDiffuse);
  m_device->SetRenderState(gfx::rs::kAlphaBlendEnable, 1);
  m_device->SetRenderState(gfx::rs::kBlendOp, gfx::blendop::kAdd);
  m_device->SetRenderState(gfx::rs::kSrcBlend, gfx::blend::kSrcAlpha);
  m_device->SetRenderState(gfx::rs::kDestBlend, gfx::blend::kInvSrcAlpha);
  m_device->SetRenderState(206, 1);  // raw numbers are accepted: separate alpha blend
  m_device->SetRenderState(209, 5);  // alpha blend op MAX
  // MAX compares the two alphas without applying factors. If these were applied, 0x40 would shrink
  // to 0x10 and 0xBF to 0x8F, and the check for 0xBF would fail.
  m_device->SetRenderState(207, gfx::blend::kSrcAlpha);
  m_device->SetRenderState(208, gfx::blend::kDestAlpha);
  ASSERT_EQ(DrawScreenQuad(m_device.Get(), 0, 0, 16, 16, 0x40FF0000), gfx::Result::Ok);  // alpha .25, red
  const gfx::Color32 p = m_device.Read(level.Get()).Pixel(5, 5);
  // The larger of 0x40 and 0xBF. Blended like the colour, the alpha would be 0x10 + 0x8F = 0x9F,
  // far outside the tolerance of 1, which is there for rounding only.
  EXPECT_NEAR(static_cast<int>(p >> 24), 0xBF, 1) << testsupport::ColourText(p);
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0x40, 1) << testsupport::ColourText(p);  // red x .25
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 0xBF, 1) << testsupport::ColourText(p);          // blue x .75
}

TEST_F(GfxDraw, culling_names_the_winding_seen_on_the_screen) {
  // Top-left, top-right, bottom-left: clockwise on the screen.
  const gfxtest::ScreenVertex cw[3] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                       {63.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                       {-0.5f, 63.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
  m_device->SetTexture(0, nullptr);
  m_device->SetFVF(gfxtest::kScreenFvf);
  // The cull mode names the winding that is thrown away, so the clockwise triangle survives kCcw
  // and vanishes under kCw.
  struct Case {
    uint32_t cull;
    bool drawn;
  } cases[] = {{gfx::cull::kCcw, true}, {gfx::cull::kCw, false}, {gfx::cull::kNone, true}};
  for (const Case& c : cases) {
    m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF000000, 1.0f, 0);
    m_device->SetRenderState(gfx::rs::kCullMode, c.cull);
    m_device->DrawPrimitiveUP(gfx::prim::kTriangleList, 1, cw, sizeof cw[0]);
    // Pixel (4, 4) lies well inside the triangle, away from the diagonal from top right to bottom
    // left.
    EXPECT_EQ(m_device.ReadTarget().Pixel(4, 4), c.drawn ? 0xFFFFFFFFu : 0xFF000000u) << "cull mode " << c.cull;
  }
}

TEST_F(GfxDraw, transformed_vertices_use_row_vector_matrices_and_the_pixel_centre_rule) {
  m_device->SetTexture(0, nullptr);
  m_device->SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kSelectArg1);
  m_device->SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kDiffuse);
  // Left half of clip space, moved by the projection's translation row a quarter
  // of the target and a quarter pixel right, and a quarter pixel down. Pixel centres
  // on integers put the edges at x 16.25 and 48.25, y 0.25: columns 17..48 and rows
  // 1..63 are covered (GL's own centres would also take column 16 and row 0).
  d3dx::Matrix identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  d3dx::Matrix shift = identity;
  // Clip space is 2 units wide over 64 pixels, so a quarter pixel is 0.25 * 2 / 64. The left edge
  // goes from -1 to -0.4921875, which is (1 - 0.4921875) * 32 = 16.25 on the target. With the
  // matrix read the other way round, _41 would feed w and distort the quad instead of moving it.
  shift._41 = 0.5f + 0.25f * 2.0f / 64.0f;
  // Clip y points up and rows count down, so moving down takes a negative value.
  shift._42 = -0.25f * 2.0f / 64.0f;
  m_device->SetTransform(gfx::ts::kWorld, &identity);
  m_device->SetTransform(gfx::ts::kView, &identity);
  m_device->SetTransform(gfx::ts::kProjection, &shift);
  const gfxtest::WorldVertex q[4] = {{-1, 1, 0.5f, 0xFFFFFF00, 0, 0}, {0, 1, 0.5f, 0xFFFFFF00, 0, 0},
                                     {-1, -1, 0.5f, 0xFFFFFF00, 0, 0}, {0, -1, 0.5f, 0xFFFFFF00, 0, 0}};
  m_device->SetFVF(gfxtest::kWorldFvf);
  m_device->SetRenderState(gfx::rs::kCullMode, gfx::cull::kNone);
  ASSERT_EQ(m_device->DrawPrimitiveUP(gfx::prim::kTriangleStrip, 2, q, sizeof q[0]), gfx::Result::Ok);
  const gfx::Image img = m_device.ReadTarget();
  // The lower edge falls at y 64.25, past the target, so the quad reaches the last row.
  EXPECT_TRUE(RegionIs(img, 17, 1, 49, 64, 0xFFFFFF00));
  EXPECT_TRUE(RegionIs(img, 0, 0, 17, 64, 0xFF000000));
  EXPECT_TRUE(RegionIs(img, 49, 0, 64, 64, 0xFF000000));
  EXPECT_TRUE(RegionIs(img, 0, 0, 64, 1, 0xFF000000));
}

TEST_F(GfxDraw, depth_test_keeps_the_nearer_surface_with_depth_0_to_1) {
  m_device->SetTexture(0, nullptr);
  m_device->SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kSelectArg1);
  m_device->SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kDiffuse);
  m_device->SetRenderState(gfx::rs::kZEnable, 1);
  m_device->SetRenderState(gfx::rs::kZWriteEnable, 1);
  // Covers the whole target at one depth. The z of a pretransformed vertex goes to the depth test
  // as it is, so 0.2 is nearer than 0.9.
  const auto quad = [&](float z, uint32_t colour) {
    const gfxtest::ScreenVertex q[4] = {{-0.5f, -0.5f, z, 1, colour, 0, 0}, {63.5f, -0.5f, z, 1, colour, 0, 0},
                                        {-0.5f, 63.5f, z, 1, colour, 0, 0}, {63.5f, 63.5f, z, 1, colour, 0, 0}};
    m_device->SetFVF(gfxtest::kScreenFvf);
    m_device->DrawPrimitiveUP(gfx::prim::kTriangleStrip, 2, q, sizeof q[0]);
  };
  quad(0.2f, 0xFFFF0000);
  quad(0.9f, 0xFF00FF00);  // farther: hidden
  EXPECT_EQ(m_device.ReadTarget().Pixel(10, 10), 0xFFFF0000u);
  // A depth surface freshly made holds Z 0, so nothing passes LESSEQUAL until it is cleared.
  gfx::Ref<gfx::Surface> z;
  ASSERT_EQ(m_device->CreateDepthStencilSurface(64, 64, gfx::fmt::kD24X8, 0, 0, false, z.Out()), gfx::Result::Ok);
  m_device->SetDepthStencilSurface(z.Get());
  quad(0.1f, 0xFF0000FF);
  // Still the red of the first quad: 0.1 is not less than or equal to the stored 0, so the blue
  // quad was rejected.
  EXPECT_EQ(m_device.ReadTarget().Pixel(10, 10), 0xFFFF0000u);
  // Clears depth alone and leaves the red in place, so blue can only come from the draw that
  // follows.
  m_device->Clear(0, nullptr, gfx::clear::kZBuffer, 0, 1.0f, 0);
  quad(0.1f, 0xFF0000FF);
  EXPECT_EQ(m_device.ReadTarget().Pixel(10, 10), 0xFF0000FFu);
}

}  // namespace

namespace {

// Direct3D's fill rule: a pixel whose centre lies exactly on an edge belongs to
// the triangle whose left or top edge it is. Both paths, on an 8 x 8 target.
TEST(GfxFillRule, edges_through_pixel_centres_take_the_left_and_top_pixels) {
  testsupport::HeadlessDevice d(8, 8, false);
  ASSERT_TRUE(d.Ok());
  // Lighting would replace the vertex colours of the untransformed quad, which has no normals;
  // pretransformed vertices are not lit.
  d->SetRenderState(gfx::rs::kLighting, 0);
  d->SetRenderState(gfx::rs::kCullMode, gfx::cull::kNone);
  d->SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kSelectArg1);
  d->SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kDiffuse);
  for (int path = 0; path < 2; ++path) {
    d->Clear(0, nullptr, gfx::clear::kTarget, 0xFF000000, 1.0f, 0);
    if (path == 0) {
      // Clip space -0.5..0.5: edges at pixel centres 2 and 6.
      struct V {
        // On 8 pixels, clip -0.5 maps to (1 - 0.5) * 4 = 2 and 0.5 maps to 6. No transforms are
        // set, so the positions reach clip space unchanged.
        float x, y, z;
        uint32_t c;
      } q[4] = {{-0.5f, 0.5f, 0, 0xFFFFFFFF}, {0.5f, 0.5f, 0, 0xFFFFFFFF}, {-0.5f, -0.5f, 0, 0xFFFFFFFF},
                {0.5f, -0.5f, 0, 0xFFFFFFFF}};
      d->SetFVF(gfx::fvf::kXyz | gfx::fvf::kDiffuse);
      ASSERT_EQ(d->DrawPrimitiveUP(gfx::prim::kTriangleStrip, 2, q, sizeof q[0]), gfx::Result::Ok);
    } else {
      // Pre-transformed, edges on the integer coordinates 2 and 6.
      ASSERT_EQ(DrawScreenQuad(d.Get(), 2.5f, 2.5f, 6.5f, 6.5f, 0xFFFFFFFF), gfx::Result::Ok);
    }
    const gfx::Image img = d.ReadTarget();
    // Columns and rows 2 to 5 are covered. Pixel 2 has its centre on the left or top edge and
    // counts; pixel 6 has its centre on the right or bottom edge and does not. Both paths must
    // agree on this.
    EXPECT_TRUE(RegionIs(img, 2, 2, 6, 6, 0xFFFFFFFF)) << "path " << path;
    EXPECT_TRUE(RegionIs(img, 0, 0, 8, 2, 0xFF000000)) << "path " << path;
    EXPECT_TRUE(RegionIs(img, 0, 6, 8, 8, 0xFF000000)) << "path " << path;
    EXPECT_TRUE(RegionIs(img, 0, 2, 2, 6, 0xFF000000)) << "path " << path;
    EXPECT_TRUE(RegionIs(img, 6, 2, 8, 6, 0xFF000000)) << "path " << path;
  }
}

}  // namespace
