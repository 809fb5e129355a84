// Buffers and indexed draws, two texture stages, programmable stages, image save.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "platform/gfx/image.h"
#include "platform/gfx/program_cache.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"
#include "tests/platform/gfx/draw_helpers.h"
#include "tests/support/gfx_device.h"
#include "tests/support/image_compare.h"
#include "tests/support/temp_home.h"

using testsupport::GfxTest;
using testsupport::RegionIs;

namespace {

// Drives the device through vertex and index buffers, caller memory, two texture stages and
// compiled shaders, and checks the pixels read back or the result code of a refused call. The
// fixture turns depth and lighting off and clears to black, so a later draw simply covers an
// earlier one. Its quad helper fills both buffers and also leaves them bound together with the
// vertex layout and a diffuse-only first stage, which the buffer tests rely on for their draws. A
// draw from caller memory unbinds the stream and the indices, so they have to be set again before
// the next buffered draw. The last test saves a frame and checks that a failed save leaves the
// file alone.
class GfxPipeline : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    // With depth off, quads at the same or a different z overwrite one another in draw order;
    // several tests draw over an earlier frame without clearing it.
    m_device->SetRenderState(gfx::rs::kZEnable, 0);
    m_device->SetRenderState(gfx::rs::kLighting, 0);
    m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF000000, 1.0f, 0);
  }
  // Vertex and index buffers for two quads: left half red, right half green.
  void MakeQuads(gfx::Ref<gfx::VertexBuffer>& vb, gfx::Ref<gfx::IndexBuffer>& ib) {
    // Both quads share the edge at x 31.5, between the centres of columns 31 and 32, so they meet
    // with neither a gap nor an overlap. ASSERT_EQ works only in a function returning void, so the
    // buffers go back through the reference parameters.
    const gfxtest::ScreenVertex v[8] = {
        {-0.5f, -0.5f, 0.5f, 1, 0xFFFF0000, 0, 0}, {31.5f, -0.5f, 0.5f, 1, 0xFFFF0000, 0, 0},
        {-0.5f, 63.5f, 0.5f, 1, 0xFFFF0000, 0, 0}, {31.5f, 63.5f, 0.5f, 1, 0xFFFF0000, 0, 0},
        {31.5f, -0.5f, 0.5f, 1, 0xFF00FF00, 0, 0}, {63.5f, -0.5f, 0.5f, 1, 0xFF00FF00, 0, 0},
        {31.5f, 63.5f, 0.5f, 1, 0xFF00FF00, 0, 0}, {63.5f, 63.5f, 0.5f, 1, 0xFF00FF00, 0, 0}};
    // The indices name vertices 0 to 3 only; the green quad is reached by adding a base vertex of
    // 4. Both triangles run clockwise on the screen, so culling counter-clockwise ones keeps them.
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    ASSERT_EQ(m_device->CreateVertexBuffer(sizeof v, 0, gfxtest::kScreenFvf, gfx::pool::kManaged, vb.Out()), gfx::Result::Ok);
    ASSERT_EQ(m_device->CreateIndexBuffer(sizeof idx, 0, gfx::fmt::kIndex16, gfx::pool::kManaged, ib.Out()), gfx::Result::Ok);
    void* p = nullptr;
    // Offset 0 and size 0 lock the whole buffer. The pointer may be used only until Unlock, which
    // has to come before the buffer is drawn from.
    vb->Lock(0, 0, &p, 0);
    std::memcpy(p, v, sizeof v);
    vb->Unlock();
    ib->Lock(0, 0, &p, 0);
    std::memcpy(p, idx, sizeof idx);
    ib->Unlock();
    m_device->SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kSelectArg1);
    m_device->SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kDiffuse);
    m_device->SetFVF(gfxtest::kScreenFvf);
    // The stride has to match the struct copied into the buffer, and the layout set above has to
    // describe the same fields.
    m_device->SetStreamSource(0, vb.Get(), 0, sizeof(gfxtest::ScreenVertex));
    m_device->SetIndices(ib.Get());
  }
};

TEST_F(GfxPipeline, indexed_draws_with_a_base_vertex_read_the_bound_buffers) {
  gfx::Ref<gfx::VertexBuffer> vb;
  gfx::Ref<gfx::IndexBuffer> ib;
  MakeQuads(vb, ib);
  // Base vertex 0 reads vertices 0 to 3 and draws the red half; the next call adds 4 to the same
  // six indices and reads 4 to 7 for the green one.
  ASSERT_EQ(m_device->DrawIndexedPrimitive(gfx::prim::kTriangleList, 0, 0, 4, 0, 2), gfx::Result::Ok);
  ASSERT_EQ(m_device->DrawIndexedPrimitive(gfx::prim::kTriangleList, 4, 0, 4, 0, 2), gfx::Result::Ok);
  const gfx::Image img = m_device.ReadTarget();
  EXPECT_TRUE(RegionIs(img, 0, 0, 32, 64, 0xFFFF0000));
  EXPECT_TRUE(RegionIs(img, 32, 0, 64, 64, 0xFF00FF00));
  // A strip from the vertex buffer without indices.
  m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF000000, 1.0f, 0);
  // Two strip triangles take four vertices, here 4 to 7. The index buffer is still bound and must
  // have no effect.
  ASSERT_EQ(m_device->DrawPrimitive(gfx::prim::kTriangleStrip, 4, 2), gfx::Result::Ok);
  EXPECT_TRUE(RegionIs(m_device.ReadTarget(), 32, 0, 64, 64, 0xFF00FF00));
}

TEST_F(GfxPipeline, draws_that_would_read_past_a_buffer_are_refused) {
  gfx::Ref<gfx::VertexBuffer> vb;
  gfx::Ref<gfx::IndexBuffer> ib;
  MakeQuads(vb, ib);
  // The highest index is 3, and 3 + 5 = 8 is one past the last vertex, 7.
  EXPECT_EQ(m_device->DrawIndexedPrimitive(gfx::prim::kTriangleList, 5, 0, 4, 0, 2), gfx::Result::InvalidCall);
  // Two triangles from index 3 on need indices 3 to 8, but the buffer ends at 5.
  EXPECT_EQ(m_device->DrawIndexedPrimitive(gfx::prim::kTriangleList, 0, 0, 4, 3, 2), gfx::Result::InvalidCall);
  // A strip of two triangles from vertex 6 needs vertices 6 to 9 out of 0 to 7.
  EXPECT_EQ(m_device->DrawPrimitive(gfx::prim::kTriangleStrip, 6, 2), gfx::Result::InvalidCall);
  const gfxtest::ScreenVertex v[3] = {};
  // A stride shorter than the layout is refused too.
  EXPECT_EQ(m_device->DrawPrimitiveUP(gfx::prim::kTriangleList, 1, v, 8), gfx::Result::InvalidCall);
  // The frame is still the black of the setup's clear, so a refused draw leaves no pixels behind,
  // not even for the part that would have fitted.
  EXPECT_TRUE(RegionIs(m_device.ReadTarget(), 0, 0, 64, 64, 0xFF000000));
}

TEST_F(GfxPipeline, an_index_rewritten_after_a_draw_of_its_range_is_checked_again) {
  gfx::Ref<gfx::VertexBuffer> vb;
  gfx::Ref<gfx::IndexBuffer> ib;
  MakeQuads(vb, ib);
  // This draw has to succeed first: if the device remembers that the range fits, the lock further
  // down must make it forget.
  ASSERT_EQ(m_device->DrawIndexedPrimitive(gfx::prim::kTriangleList, 4, 0, 4, 0, 2), gfx::Result::Ok);
  // The same range now names a vertex past the buffer with that base: refused.
  void* p = nullptr;
  ASSERT_EQ(ib->Lock(0, 0, &p, 0), gfx::Result::Ok);
  // The last index becomes 7, and with base 4 it names vertex 11 of a buffer that ends at 7. With
  // base 0 it would still fit, so the check has to take the base into account.
  static_cast<uint16_t*>(p)[5] = 7;
  ib->Unlock();
  EXPECT_EQ(m_device->DrawIndexedPrimitive(gfx::prim::kTriangleList, 4, 0, 4, 0, 2), gfx::Result::InvalidCall);
  // Back to a fitting index, the draw goes through again.
  ASSERT_EQ(ib->Lock(0, 0, &p, 0), gfx::Result::Ok);
  static_cast<uint16_t*>(p)[5] = 3;
  ib->Unlock();
  // A refusal must not stick either: 3 + 4 = 7 is the last valid vertex.
  EXPECT_EQ(m_device->DrawIndexedPrimitive(gfx::prim::kTriangleList, 4, 0, 4, 0, 2), gfx::Result::Ok);
}

// A vertex buffer holding a quad over the 64 x 64 target in one colour,
// drawn as a strip.
gfx::Ref<gfx::VertexBuffer> FilledQuadBuffer(gfx::Device* d, uint32_t colour) {
  // The corners sit half a pixel up and to the left, so the edges run between pixel centres and
  // the quad covers columns and rows 0 to 63. The order is that of a strip: top left, top right,
  // bottom left, bottom right.
  const gfxtest::ScreenVertex v[4] = {{-0.5f, -0.5f, 0.5f, 1, colour, 0, 0}, {63.5f, -0.5f, 0.5f, 1, colour, 0, 0},
                                      {-0.5f, 63.5f, 0.5f, 1, colour, 0, 0}, {63.5f, 63.5f, 0.5f, 1, colour, 0, 0}};
  gfx::Ref<gfx::VertexBuffer> vb;
  // On failure the caller gets an empty Ref and has to test it before drawing.
  if (d->CreateVertexBuffer(sizeof v, 0, gfxtest::kScreenFvf, gfx::pool::kManaged, vb.Out()) != gfx::Result::Ok)
    return {};
  void* p = nullptr;
  vb->Lock(0, 0, &p, 0);
  std::memcpy(p, v, sizeof v);
  vb->Unlock();
  return vb;
}

// Sets the stage, layout and stream it draws with, so it works after whatever draw came before. It
// leaves stream 0 on vb, and a caller that goes on with another buffer has to bind that one again.
// The result is that of the draw, for the caller to check.
gfx::Result DrawFilledQuad(gfx::Device* d, gfx::VertexBuffer* vb) {
  d->SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kSelectArg1);
  d->SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kDiffuse);
  d->SetFVF(gfxtest::kScreenFvf);
  d->SetStreamSource(0, vb, 0, sizeof(gfxtest::ScreenVertex));
  return d->DrawPrimitive(gfx::prim::kTriangleStrip, 0, 2);
}

TEST_F(GfxPipeline, draws_alternating_between_buffers_and_layouts_each_read_their_own) {
  gfx::Ref<gfx::VertexBuffer> vb;
  gfx::Ref<gfx::IndexBuffer> ib;
  MakeQuads(vb, ib);
  const gfx::Ref<gfx::VertexBuffer> blue = FilledQuadBuffer(m_device.Get(), 0xFF0000FF);
  ASSERT_TRUE(blue);
  // The second round starts right after a draw from caller memory, so the step back from there to
  // a buffer is covered too.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(DrawFilledQuad(m_device.Get(), blue.Get()), gfx::Result::Ok);
    EXPECT_TRUE(RegionIs(m_device.ReadTarget(), 0, 0, 64, 64, 0xFF0000FF));
    // The indexed quads, then the same buffer without indices (a draw from
    // caller memory leaves the stream and the indices unbound).
    m_device->SetStreamSource(0, vb.Get(), 0, sizeof(gfxtest::ScreenVertex));
    // The indices have to be set again as well as the stream, because the caller-memory draw at
    // the end of the previous round dropped both.
    m_device->SetIndices(ib.Get());
    ASSERT_EQ(m_device->DrawIndexedPrimitive(gfx::prim::kTriangleList, 0, 0, 4, 0, 2), gfx::Result::Ok);
    // The indexed draw above paints only the left half red, over the blue. The green on the right
    // can therefore come only from this strip, and the red has to survive it.
    ASSERT_EQ(m_device->DrawPrimitive(gfx::prim::kTriangleStrip, 4, 2), gfx::Result::Ok);
    const gfx::Image img = m_device.ReadTarget();
    EXPECT_TRUE(RegionIs(img, 0, 0, 32, 64, 0xFFFF0000));
    EXPECT_TRUE(RegionIs(img, 32, 0, 64, 64, 0xFF00FF00));
    // Caller memory: a quad of another colour over the left half.
    ASSERT_EQ(gfxtest::DrawScreenQuad(m_device.Get(), 0, 0, 32, 64, 0xFFFFFF00), gfx::Result::Ok);
    EXPECT_TRUE(RegionIs(m_device.ReadTarget(), 0, 0, 32, 64, 0xFFFFFF00));
  }
}

TEST_F(GfxPipeline, second_stage_modulates_the_first_with_its_own_coordinates) {
  // The first texture is one colour throughout, so any change across the frame comes from the
  // second.
  gfx::Image a(1, 1, 0xFFFF8040), b(2, 1);
  b.SetPixel(0, 0, 0xFFFFFFFF);
  b.SetPixel(1, 0, 0xFF808080);
  gfx::Ref<gfx::Texture> ta = m_device.MakeTexture(a), tb = m_device.MakeTexture(b);
  m_device->SetTexture(0, ta.Get());
  m_device->SetTexture(1, tb.Get());
  m_device->SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kSelectArg1);
  m_device->SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kTexture);
  m_device->SetTextureStageState(1, gfx::tss::kColorOp, gfx::top::kModulate);
  m_device->SetTextureStageState(1, gfx::tss::kColorArg1, gfx::ta::kTexture);
  // Takes the result of stage 0 as the second factor; stage 1 multiplies its own texel with it.
  m_device->SetTextureStageState(1, gfx::tss::kColorArg2, gfx::ta::kCurrent);
  // Stage 1 has to read set 1. With set 0, which is zero at all four corners, it would find the
  // white texel everywhere and the right half would not darken.
  m_device->SetTextureStageState(1, gfx::tss::kTexCoordIndex, 1);
  // XYZRHW | TEX2: set 0 constant, set 1 runs across the second texture.
  struct V {
    // The two coordinate sets follow the position in the order the layout expects, set 0 before
    // set 1.
    float x, y, z, rhw, u0, v0, u1, v1;
  } q[4] = {{-0.5f, -0.5f, 0.5f, 1, 0, 0, 0, 0}, {63.5f, -0.5f, 0.5f, 1, 0, 0, 1, 0},
            {-0.5f, 63.5f, 0.5f, 1, 0, 0, 0, 1}, {63.5f, 63.5f, 0.5f, 1, 0, 0, 1, 1}};
  m_device->SetFVF(gfx::fvf::kXyzRhw | gfx::fvf::kTex2);
  ASSERT_EQ(m_device->DrawPrimitiveUP(gfx::prim::kTriangleStrip, 2, q, sizeof q[0]), gfx::Result::Ok);
  const gfx::Image img = m_device.ReadTarget();
  EXPECT_TRUE(RegionIs(img, 0, 0, 32, 64, 0xFFFF8040));
  // Multiplying by 0x80 / 0xFF roughly halves each channel: 0xFF gives 0x80, 0x80 gives 0x40 and
  // 0x40 gives 0x20. The tolerance of 1 allows for rounding.
  EXPECT_TRUE(RegionIs(img, 32, 0, 64, 64, 0xFF804020, 1));
}

TEST_F(GfxPipeline, programmable_stages_draw_and_pair_with_fixed_function) {
  gfx::Ref<gfx::Shader> vs, ps, broken;
  // The shader reads only the position and writes a fixed blue to output location 0, which the
  // fixed-function pixel stage takes as the diffuse colour. The blue therefore cannot come from
  // vertex data.
  ASSERT_EQ(m_device->CreateVertexShader("layout(location = 0) in vec4 a_position;\n"
                                         "layout(location = 0) out vec4 v_diffuse;\n"
                                         "void main() {\n"
                                         "  v_diffuse = vec4(0.0, 0.0, 1.0, 1.0);\n"
                                         "  gl_Position = gfx_ToWindow(vec4(a_position.xy, 0.5, 1.0));\n"
                                         "}\n",
                                         vs.Out()),
            gfx::Result::Ok);
  ASSERT_EQ(m_device->CreatePixelShader("void main() { gfx_Color = vec4(1.0, 1.0, 0.0, 1.0); }\n", ps.Out()),
            gfx::Result::Ok);
  // A shader that does not compile yields a failure code, an empty Ref and a log with some text;
  // it must not leave a half-made object behind.
  EXPECT_EQ(m_device->CreatePixelShader("void main() { this is not GLSL }\n", broken.Out()), gfx::Result::Fail);
  EXPECT_FALSE(broken);
  EXPECT_FALSE(m_device->LastShaderLog().empty());
  // A vertex shader does not fit the pixel stage, and the call has to say so rather than bind it.
  EXPECT_EQ(m_device->SetPixelShader(vs.Get()), gfx::Result::InvalidCall);

  // Clip-space quad over the left half: the vertex stage passes blue on, which
  // the pixel stage overwrites with yellow and the fixed one shows.
  struct V {
    float x, y, z;
  } q[4] = {{-1, 1, 0}, {0, 1, 0}, {-1, -1, 0}, {0, -1, 0}};
  m_device->SetFVF(gfx::fvf::kXyz);
  m_device->SetRenderState(gfx::rs::kCullMode, gfx::cull::kNone);
  m_device->SetVertexShader(vs.Get());
  m_device->SetPixelShader(ps.Get());
  ASSERT_EQ(m_device->DrawPrimitiveUP(gfx::prim::kTriangleStrip, 2, q, sizeof q[0]), gfx::Result::Ok);
  EXPECT_EQ(m_device.ReadTarget().Pixel(10, 10), 0xFFFFFF00u);
  // The same vertex stage with the fixed-function pixel stage (diffuse only).
  m_device->SetPixelShader(nullptr);
  m_device->SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kSelectArg1);
  m_device->SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kDiffuse);
  ASSERT_EQ(m_device->DrawPrimitiveUP(gfx::prim::kTriangleStrip, 2, q, sizeof q[0]), gfx::Result::Ok);
  const gfx::Image img = m_device.ReadTarget();
  // Clip x -1 and 0 map to 0 and 32. Both edges run through pixel centres, so column 0 belongs to
  // the quad and column 32 does not.
  EXPECT_TRUE(RegionIs(img, 0, 0, 32, 64, 0xFF0000FF));
  EXPECT_TRUE(RegionIs(img, 32, 0, 64, 64, 0xFF000000));
}

// The alpha test follows a programmable pixel stage as it follows the fixed one.
TEST_F(GfxPipeline, the_alpha_test_drops_what_a_programmable_pixel_stage_leaves_below_the_reference) {
  gfx::Ref<gfx::Shader> ps;
  // Red of the constant's alpha: left half alpha 0, right half alpha 0.5.
  ASSERT_EQ(m_device->CreatePixelShader("layout(location = 2) in vec4 v_tex0;\n"
                                        "void main() { gfx_Color = vec4(1.0, 0.0, 0.0, v_tex0.x < 0.5 ? 0.0 : 0.5); }\n",
                                        ps.Out()),
            gfx::Result::Ok);
  // The first coordinate runs from 0 to 1 across the target. Pixel 31 gets 31.5 / 64, just under
  // 0.5, and pixel 32 gets 32.5 / 64, just over it, so the shader's two alphas split the frame in
  // the middle.
  const gfxtest::ScreenVertex q[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                      {63.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                                      {-0.5f, 63.5f, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                                      {63.5f, 63.5f, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
  m_device->SetFVF(gfxtest::kScreenFvf);
  m_device->SetPixelShader(ps.Get());
  constexpr gfx::Color32 kRed = 0xFFFF0000, kBlack = 0xFF000000;
  // The reference is on a scale of 0 to 255, where the shader's 0.5 is about 128: above 0 but
  // below 200. The last case has the test on yet lets alpha 0 through, so it is the function that
  // drops pixels and not the enable flag alone.
  const struct {
    bool test;
    uint32_t func, ref;
    gfx::Color32 left, right;
  } cases[] = {
      {false, gfx::cmp::kGreater, 0, kRed, kRed},    // no test: both halves drawn
      {true, gfx::cmp::kGreater, 0, kBlack, kRed},   // alpha 0 dropped
      {true, gfx::cmp::kGreater, 200, kBlack, kBlack},  // both below the reference
      {true, gfx::cmp::kAlways, 0, kRed, kRed},
  };
  for (const auto& c : cases) {
    // Black before each case, so that red left from the case before cannot pass for a drawn half.
    m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF000000, 1.0f, 0);
    m_device->SetRenderState(gfx::rs::kAlphaTestEnable, c.test ? 1 : 0);
    m_device->SetRenderState(gfx::rs::kAlphaFunc, c.func);
    m_device->SetRenderState(gfx::rs::kAlphaRef, c.ref);
    ASSERT_EQ(m_device->DrawPrimitiveUP(gfx::prim::kTriangleStrip, 2, q, sizeof q[0]), gfx::Result::Ok);
    const gfx::Image img = m_device.ReadTarget();
    // The regions stay two pixels clear of the outer edges and of the split at column 32. What is
    // checked is the dropping of pixels, not exact coverage.
    EXPECT_TRUE(RegionIs(img, 2, 2, 30, 62, c.left, 1, true)) << c.test << " " << c.ref;
    EXPECT_TRUE(RegionIs(img, 34, 2, 62, 62, c.right, 1, true)) << c.test << " " << c.ref;
  }
  m_device->SetRenderState(gfx::rs::kAlphaTestEnable, 0);
  m_device->SetPixelShader(nullptr);
}

TEST_F(GfxPipeline, a_read_back_frame_saves_as_png_and_a_failed_save_keeps_the_old_file) {
  testsupport::TempDir dir;
  m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF336699, 1.0f, 0);
  const gfx::Image img = m_device.ReadTarget();
  const auto path = dir.Path() / "frame.png";
  ASSERT_TRUE(gfx::SaveImagePng(img, path));
  // Keeps the contents of the good file, to compare with what is there after the failed save.
  const std::string bytes = testsupport::ReadFileBytes(path);
  // A PNG file opens with an 8-byte signature whose bytes 1 to 3 are the letters PNG. The length
  // check also keeps substr from throwing on an empty file.
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  // An empty image cannot be saved. The call has to report that and leave the file already at this
  // path as it was, byte for byte, neither emptied nor removed.
  EXPECT_FALSE(gfx::SaveImagePng(gfx::Image(), path));
  EXPECT_EQ(testsupport::ReadFileBytes(path), bytes);
}

}  // namespace
