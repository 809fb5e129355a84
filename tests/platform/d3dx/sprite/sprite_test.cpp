// The sprite batcher on a headless device: exact pixel placement, the
// transform over the whole quad, blending, what it leaves to the caller and
// what it puts back, and its call protocol.
#include <gtest/gtest.h>

#include "platform/d3dx/sprite.h"
#include "platform/gfx/device.h"
#include "tests/support/gfx_device.h"
#include "tests/support/image_compare.h"

namespace {

using testsupport::RegionIs;

// Gives each test a sprite, an 8 by 4 picture with a different colour at its edges, and an opaque
// black target, so a quad that is shifted or stretched by one pixel changes a colour that is
// checked.
class SpriteBatcher : public testsupport::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    ASSERT_EQ(d3dx::CreateSprite(m_device.Get(), &m_sprite), d3dx::S_OK);
    gfx::Image picture(8, 4, 0xFF00FF00);
    for (uint32_t y = 0; y < 4; ++y) picture.SetPixel(0, y, 0xFFFF0000);  // red left column
    // Comes after the red column and overwrites its last texel, so the bottom left corner is
    // transparent as well.
    for (uint32_t x = 0; x < 8; ++x) picture.SetPixel(x, 3, 0x00000000);  // transparent bottom row
    m_texture = m_device.MakeTexture(picture);
    m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF000000, 1.0f, 0);
    // Point sampling keeps neighbouring texels from mixing, which the exact colour checks depend
    // on.
    m_device->SetSamplerState(0, gfx::ss::kMagFilter, gfx::filter::kPoint);
    m_device->SetSamplerState(0, gfx::ss::kMinFilter, gfx::filter::kPoint);
    m_device->SetRenderState(gfx::rs::kZEnable, 0);  // depth is the caller's
  }
  // The sprite is released while the fixture still holds its device.
  void TearDown() override { d3dx::SafeRelease(m_sprite); }
  uint32_t Rs(uint32_t state) {
    uint32_t v = 0;
    m_device->GetRenderState(state, &v);
    return v;
  }

  d3dx::Sprite* m_sprite = nullptr;
  gfx::Ref<gfx::Texture> m_texture;
};

TEST_F(SpriteBatcher, a_rectangle_covers_exactly_its_pixels_and_skips_transparent_texels) {
  const d3dx::Vector3 at{10, 20, 0.5f};
  ASSERT_EQ(m_sprite->Begin(d3dx::SPRITE_ALPHABLEND), d3dx::S_OK);
  ASSERT_EQ(m_sprite->Draw(m_texture.Get(), nullptr, nullptr, &at, 0xFFFFFFFF), d3dx::S_OK);
  ASSERT_EQ(m_sprite->End(), d3dx::S_OK);
  const gfx::Image out = m_device.ReadTarget();
  // Right and bottom edges are exclusive. The picture drawn at (10, 20) covers x 10 to 17 and y 20
  // to 23: red at x 10, green from 11 to 17, and row 23 transparent.
  EXPECT_TRUE(RegionIs(out, 10, 20, 11, 23, 0xFFFF0000));
  EXPECT_TRUE(RegionIs(out, 11, 20, 18, 23, 0xFF00FF00));
  EXPECT_TRUE(RegionIs(out, 10, 23, 18, 24, 0xFF000000)) << "transparent row";
  // The pixels just above and to the right must stay black; a quad off by half a pixel could spill
  // into them.
  EXPECT_TRUE(RegionIs(out, 9, 19, 19, 20, 0xFF000000));
  EXPECT_TRUE(RegionIs(out, 18, 20, 19, 24, 0xFF000000));
}

TEST_F(SpriteBatcher, the_transform_scales_the_position_with_the_quad_and_the_source_rectangle_cuts) {
  d3dx::Matrix scale;
  d3dx::MatrixScaling(&scale, 2, 3, 1);
  const d3dx::Vector3 at{5, 4, 1.0f};
  const gfx::Rect source{1, 0, 5, 2};  // four green columns, two rows
  m_sprite->Begin(d3dx::SPRITE_ALPHABLEND);
  m_sprite->SetTransform(&scale);
  m_sprite->Draw(m_texture.Get(), &source, nullptr, &at, 0xFFFFFFFF);
  m_sprite->End();
  const gfx::Image out = m_device.ReadTarget();
  // The scale applies to the position as well as the size: (5, 4) becomes (10, 12), and 4 by 2
  // texels become 8 by 6 pixels, ending at (18, 18). No red shows, because the source rectangle
  // starts at column 1.
  EXPECT_TRUE(RegionIs(out, 10, 12, 18, 18, 0xFF00FF00));
  EXPECT_TRUE(RegionIs(out, 9, 12, 10, 18, 0xFF000000));
  EXPECT_TRUE(RegionIs(out, 18, 12, 19, 18, 0xFF000000));
  EXPECT_TRUE(RegionIs(out, 10, 18, 18, 19, 0xFF000000));
}

TEST_F(SpriteBatcher, blending_follows_the_colour_alpha_and_separate_alpha_stays_the_callers) {
  gfx::Ref<gfx::Surface> target;
  gfx::Ref<gfx::Texture> t = m_device.MakeRenderTexture(32, 32, &target);
  m_device->SetRenderTarget(0, target.Get());
  m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xC00000FF, 1.0f, 0);
  const gfx::Rect green{1, 0, 5, 2};
  m_sprite->Begin(d3dx::SPRITE_ALPHABLEND);
  // Set between Begin and Draw, so these states have to hold until the batch is drawn.
  m_device->SetRenderState(gfx::rs::kSeparateAlphaBlendEnable, 1);
  m_device->SetRenderState(gfx::rs::kBlendOpAlpha, gfx::blendop::kMax);
  // Without a position the quad lands at the origin. The colour's alpha of 0x80 scales the opaque
  // green texels to about half.
  m_sprite->Draw(m_texture.Get(), &green, nullptr, nullptr, 0x80FFFFFF);
  m_sprite->End();
  // Colour half and half; alpha the larger of 0x80 and 0xC0.
  EXPECT_TRUE(RegionIs(m_device.Read(target.Get()), 0, 0, 4, 2, 0xC0008080, 2));
  // End must not reset a state that the caller set inside the batch and the sprite does not
  // manage.
  EXPECT_EQ(Rs(gfx::rs::kSeparateAlphaBlendEnable), 1u);
}

TEST_F(SpriteBatcher, end_puts_back_the_states_begin_changed) {
  // Blending starts switched off, so that both Begin turning it on and End turning it off again
  // can be seen.
  m_device->SetRenderState(gfx::rs::kAlphaBlendEnable, 0);
  m_device->SetRenderState(gfx::rs::kCullMode, gfx::cull::kCcw);
  m_device->SetRenderState(gfx::rs::kLighting, 1);
  m_device->SetFVF(gfx::fvf::kXyz | gfx::fvf::kNormal);
  m_device->SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kSelectArg1);
  m_sprite->Begin(d3dx::SPRITE_ALPHABLEND);
  EXPECT_EQ(Rs(gfx::rs::kAlphaBlendEnable), 1u);
  m_sprite->Draw(m_texture.Get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
  m_sprite->End();
  EXPECT_EQ(Rs(gfx::rs::kAlphaBlendEnable), 0u);
  EXPECT_EQ(Rs(gfx::rs::kCullMode), gfx::cull::kCcw);
  EXPECT_EQ(Rs(gfx::rs::kLighting), 1u);
  uint32_t v = 0;
  m_device->GetFVF(&v);
  EXPECT_EQ(v, gfx::fvf::kXyz | gfx::fvf::kNormal);
  m_device->GetTextureStageState(0, gfx::tss::kColorOp, &v);
  EXPECT_EQ(v, gfx::top::kSelectArg1);
  // The test bound no texture to stage 0, so the one the sprite used must be gone after End.
  gfx::Ref<gfx::Texture> bound;
  m_device->GetTexture(0, bound.Out());
  EXPECT_FALSE(bound);
  m_device->GetSamplerState(0, gfx::ss::kMagFilter, &v);
  EXPECT_EQ(v, gfx::filter::kPoint) << "filtering is the caller's";
}

TEST_F(SpriteBatcher, calls_out_of_order_fail_and_a_lost_device_refuses_batches_until_reset) {
  EXPECT_EQ(m_sprite->Draw(m_texture.Get(), nullptr, nullptr, nullptr, 0xFFFFFFFF), d3dx::D3DERR_INVALIDCALL);
  EXPECT_EQ(m_sprite->End(), d3dx::D3DERR_INVALIDCALL);
  ASSERT_EQ(m_sprite->Begin(0), d3dx::S_OK);
  EXPECT_EQ(m_sprite->Begin(0), d3dx::D3DERR_INVALIDCALL);
  // Refusing a null texture does not close the batch: the next Draw still belongs to it.
  EXPECT_EQ(m_sprite->Draw(nullptr, nullptr, nullptr, nullptr, 0xFFFFFFFF), d3dx::D3DERR_INVALIDCALL);
  m_sprite->Draw(m_texture.Get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
  m_sprite->OnLostDevice();  // drops the open batch
  // Between the two notifications no batch can start. Only the sprite is told of the loss; the
  // device itself is not reset here.
  EXPECT_EQ(m_sprite->Begin(0), d3dx::D3DERR_INVALIDCALL);
  m_sprite->OnResetDevice();
  EXPECT_EQ(m_sprite->Begin(0), d3dx::S_OK);
  EXPECT_EQ(m_sprite->End(), d3dx::S_OK);
  // The sprite queued before the loss would have covered the top left 8 by 4 pixels, so an all
  // black region shows that it was dropped and not drawn by the later batch.
  EXPECT_TRUE(RegionIs(m_device.ReadTarget(), 0, 0, 64, 64, 0xFF000000));
}

}  // namespace
