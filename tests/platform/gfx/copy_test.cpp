// StretchRect, multisample resolve and locks.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/adapter.h"
#include "platform/gfx/device.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"
#include "tests/platform/gfx/draw_helpers.h"
#include "tests/support/gfx_device.h"
#include "tests/support/image_compare.h"

using testsupport::GfxTest;
using testsupport::ImagesMatch;
using testsupport::RegionIs;

namespace {

// Fills the image row by row from a linear congruential generator with a fixed seed, so two calls
// with the same size give the same pixels. The product wraps modulo 2^32 by the rules of unsigned
// arithmetic. Alpha is forced to 0xFF, so only the colour bits vary.
gfx::Image Noise(uint32_t w, uint32_t h) {
  gfx::Image img(w, h);
  uint32_t s = 12345;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      s = s * 1103515245u + 12345u;
      img.SetPixel(x, y, s | 0xFF000000u);
    }
  return img;
}

class GfxCopy : public GfxTest {};

// The noise goes through two copies, texture level to render texture and render texture to back
// buffer. Each is read back and compared with the source image, so a failure shows which of the
// two copies altered a pixel.
TEST_F(GfxCopy, stretch_rect_at_equal_size_is_bit_exact_between_textures_and_the_back_buffer) {
  const gfx::Image noise = Noise(64, 64);
  gfx::Ref<gfx::Texture> src = m_device.MakeTexture(noise);
  gfx::Ref<gfx::Surface> srcLevel;
  src->GetSurfaceLevel(0, srcLevel.Out());
  gfx::Ref<gfx::Surface> mid;
  gfx::Ref<gfx::Texture> midTex = m_device.MakeRenderTexture(64, 64, &mid, gfx::fmt::kA8R8G8B8);
  ASSERT_EQ(m_device->StretchRect(srcLevel.Get(), nullptr, mid.Get(), nullptr, gfx::filter::kPoint), gfx::Result::Ok);
  EXPECT_TRUE(ImagesMatch(noise, m_device.Read(mid.Get())));
  gfx::Ref<gfx::Surface> back;
  m_device->GetBackBuffer(0, 0, back.Out());
  ASSERT_EQ(m_device->StretchRect(mid.Get(), nullptr, back.Get(), nullptr, gfx::filter::kPoint), gfx::Result::Ok);
  EXPECT_TRUE(ImagesMatch(noise, m_device.Read(back.Get())));
}

TEST_F(GfxCopy, stretch_rect_copies_a_rectangle_and_refuses_rectangles_outside_the_surface) {
  const gfx::Image noise = Noise(16, 16);
  gfx::Ref<gfx::Texture> src = m_device.MakeTexture(noise);
  gfx::Ref<gfx::Surface> srcLevel, dst;
  src->GetSurfaceLevel(0, srcLevel.Out());
  gfx::Ref<gfx::Texture> dstTex = m_device.MakeRenderTexture(16, 16, &dst, gfx::fmt::kA8R8G8B8);
  m_device->ColorFill(dst.Get(), nullptr, 0xFF000000);
  // Right and bottom are exclusive: both rectangles are 4 x 4, taking columns 4 to 7 of rows 4 to
  // 7 to columns 0 to 3 of rows 12 to 15. Equal sizes mean no scaling, so pixels can be compared
  // one to one.
  const gfx::Rect from{4, 4, 8, 8}, to{0, 12, 4, 16};
  ASSERT_EQ(m_device->StretchRect(srcLevel.Get(), &from, dst.Get(), &to, gfx::filter::kPoint), gfx::Result::Ok);
  const gfx::Image out = m_device.Read(dst.Get());
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(out.Pixel(x, 12 + y), noise.Pixel(4 + x, 4 + y));
  EXPECT_TRUE(RegionIs(out, 0, 0, 16, 12, 0xFF000000));
  // The rectangle starts inside the 16 x 16 source but ends at 20. It must be refused, not clipped
  // to the part that exists.
  const gfx::Rect outside{10, 10, 20, 20};
  EXPECT_EQ(m_device->StretchRect(srcLevel.Get(), &outside, dst.Get(), nullptr, gfx::filter::kPoint),
            gfx::Result::InvalidCall);
}

TEST_F(GfxCopy, multisampled_draw_of_a_flat_colour_resolves_exactly) {
  uint32_t quality = 0;
  ASSERT_EQ(gfx::CheckMultiSampleType(gfx::fmt::kA8R8G8B8, true, 4, &quality), gfx::Result::Ok);
  gfx::Ref<gfx::Surface> msaa, depth;
  ASSERT_EQ(m_device->CreateRenderTarget(48, 32, gfx::fmt::kA8R8G8B8, 4, 0, false, msaa.Out()), gfx::Result::Ok);
  // The depth surface takes the same size and four samples as the colour target, since the two are
  // bound together.
  ASSERT_EQ(m_device->CreateDepthStencilSurface(48, 32, gfx::fmt::kD24X8, 4, 0, false, depth.Out()), gfx::Result::Ok);
  m_device->SetRenderTarget(0, msaa.Get());
  m_device->SetDepthStencilSurface(depth.Get());
  m_device->Clear(0, nullptr, gfx::clear::kTarget | gfx::clear::kZBuffer, 0xFF000000, 1.0f, 0);
  // With no texture and both operations selecting the diffuse argument, a pixel gets the vertex
  // colour itself, with no sampling or modulation to round it.
  m_device->SetTexture(0, nullptr);
  m_device->SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kSelectArg1);
  m_device->SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kDiffuse);
  m_device->SetTextureStageState(0, gfx::tss::kAlphaOp, gfx::top::kSelectArg1);
  m_device->SetTextureStageState(0, gfx::tss::kAlphaArg1, gfx::ta::kDiffuse);
  ASSERT_EQ(gfxtest::DrawScreenQuad(m_device.Get(), 0, 0, 48, 32, 0xFF3366CC), gfx::Result::Ok);
  // Lines cross the target diagonally, so that some pixels really hold mixed samples.
  const gfxtest::ScreenVertex tri[3] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {47.3f, 5.1f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                        {3.7f, 31.2f, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
  // This relies on the FVF that DrawScreenQuad left set. The triangle has the quad's depth of 0.5
  // and still passes, because the default depth test is less-or-equal.
  m_device->DrawPrimitiveUP(gfx::prim::kTriangleList, 1, tri, sizeof tri[0]);

  gfx::Ref<gfx::Surface> resolved;
  gfx::Ref<gfx::Texture> tex = m_device.MakeRenderTexture(48, 32, &resolved, gfx::fmt::kA8R8G8B8);
  // Source and destination have the same size, so the only work is to turn four samples a pixel
  // into one.
  ASSERT_EQ(m_device->StretchRect(msaa.Get(), nullptr, resolved.Get(), nullptr, gfx::filter::kNone), gfx::Result::Ok);
  const gfx::Image img = m_device.Read(resolved.Get());
  // Away from the triangle the flat colour comes back exactly; on its edges, a mix.
  EXPECT_TRUE(RegionIs(img, 30, 20, 48, 32, 0xFF3366CC));
  // The quad hid the black clear, so samples are either 0xFF3366CC or white. A pixel of neither
  // colour can only come from averaging the two.
  bool mixed = false;
  for (uint32_t x = 0; x < 48 && !mixed; ++x)
    for (uint32_t y = 0; y < 32 && !mixed; ++y)
      mixed = img.Pixel(x, y) != 0xFF3366CC && img.Pixel(x, y) != 0xFFFFFFFF;
  EXPECT_TRUE(mixed) << "no pixel shows a blend of samples";
}

TEST_F(GfxCopy, locking_part_of_a_dynamic_texture_with_discard_updates_only_that_part) {
  gfx::Ref<gfx::Texture> tex;
  ASSERT_EQ(m_device->CreateTexture(8, 8, 1, gfx::usage::kDynamic, gfx::fmt::kA8R8G8B8, gfx::pool::kDefault, tex.Out()),
            gfx::Result::Ok);
  gfx::Ref<gfx::Surface> level;
  tex->GetSurfaceLevel(0, level.Out());
  m_device->ColorFill(level.Get(), nullptr, 0xFF0000FF);
  gfx::LockedRect lr;
  const gfx::Rect r{2, 3, 4, 5};
  // The returned bits start at the rectangle's own corner, texel (2, 3), not at the start of the
  // level.
  ASSERT_EQ(tex->LockRect(0, &lr, &r, 0), gfx::Result::Ok);
  // The pitch is that of a whole row, 8 texels of 4 bytes, and not the 8 bytes of the locked
  // width.
  EXPECT_EQ(lr.pitch, 32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      const uint32_t white = 0xFFFFFFFF;
      std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch + x * 4, &white, 4);
    }
  tex->UnlockRect(0);
  const gfx::Image img = m_device.Read(level.Get());
  EXPECT_TRUE(RegionIs(img, 2, 3, 4, 5, 0xFFFFFFFF));
  EXPECT_TRUE(RegionIs(img, 0, 0, 8, 3, 0xFF0000FF));
  EXPECT_TRUE(RegionIs(img, 0, 5, 8, 8, 0xFF0000FF));
  // One texel past the 8 x 8 level on both axes is enough for the lock to be refused.
  const gfx::Rect bad{6, 6, 9, 9};
  EXPECT_EQ(tex->LockRect(0, &lr, &bad, 0), gfx::Result::InvalidCall);
}

}  // namespace
