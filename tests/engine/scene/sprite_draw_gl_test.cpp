// The sprite passes on a headless device: quads (placement, flips, rotation,
// order, untextured images) and the sprite object's paths (the layer batch,
// drawing onto a surface scaled from the layer size, parent chains, alpha).
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/graphics/device_holder.h"
#include "engine/graphics/texture_table.h"
#include "engine/scene/sprite_table.h"
#include "engine/scene/sprites.h"
#include "platform/gfx/device.h"
#include "tests/support/gfx_device.h"
#include "tests/support/image_compare.h"

namespace {

using testsupport::RegionIs;

constexpr gfx::Color32 kBlack = 0xFF000000;
constexpr gfx::Color32 kRed = 0xFFFF0000;
constexpr gfx::Color32 kGreen = 0xFF00FF00;
constexpr gfx::Color32 kBlue = 0xFF0000FF;
constexpr gfx::Color32 kWhite = 0xFFFFFFFF;
constexpr int kSlot = 5;

// A 32 x 32 picture in four quadrants: red, green above; blue, white below.
gfx::Image Quadrants() {
  gfx::Image image(32, 32);
  for (uint32_t y = 0; y < 32; ++y)
    for (uint32_t x = 0; x < 32; ++x) image.SetPixel(x, y, y < 16 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kWhite));
  return image;
}

class SpriteDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_device.Ok());
    CD3DDeviceHolder::SetDevice(m_device.Get());
    ClearTextureTable();
    ResetSprites();
    ResetSpriteImages();
    m_texture = m_device.MakeTexture(Quadrants());
    ASSERT_TRUE(m_texture);
    SetBorrowedTexture(m_texture.Get(), kSlot, 32, 32);
    SetSpriteImage(0, kSlot, 0, 0, 32, 32);
    ASSERT_EQ(CreateSpriteSystem(256, 256), 1);
    m_device->GetRenderTarget(0, m_backBuffer.Out());
    ClearTarget(kBlack);
    // The passes through the sprite object leave depth to their callers, which
    // switch it off.
    m_device->SetRenderState(gfx::rs::kZEnable, 0);
  }
  void TearDown() override {
    ReleaseSpriteSystem();
    ResetSprites();
    ResetSpriteImages();
    ClearTextureTable();
    SetSpriteLayerWidth(1024);
    SetSpriteLayerHeight(768);
    CD3DDeviceHolder::SetDevice(nullptr);
  }
  void ClearTarget(gfx::Color32 c) { m_device->Clear(0, nullptr, gfx::clear::kTarget, c, 1.0f, 0); }
  gfx::Image Read() { return m_device.ReadTarget(); }
  // A layered sprite of image 0 at (x, y), drawn by the quad pass in the frame.
  static void Place(int n, uint32_t flags, double x, double y, int16_t pivot, float scale) {
    SetSprite(n, flags, x, y, 0.5, pivot, pivot, 0);
    SetSpriteScale(n, scale, scale);
    SetSpriteLayered(n, 1);
  }

  testsupport::HeadlessDevice m_device{256, 256};
  gfx::Ref<gfx::Texture> m_texture;
  gfx::Ref<gfx::Surface> m_backBuffer;
};

TEST_F(SpriteDraw, a_scaled_quad_covers_its_pivot_relative_rectangle_with_the_picture_upright) {
  Place(0, 1, 100, 100, 16, 2);  // x from 68 to 131.5
  DrawSpritesDirect();
  const gfx::Image out = Read();
  EXPECT_TRUE(RegionIs(out, 68, 68, 100, 100, kRed));
  EXPECT_TRUE(RegionIs(out, 100, 68, 132, 100, kGreen));
  EXPECT_TRUE(RegionIs(out, 68, 100, 100, 132, kBlue));
  EXPECT_TRUE(RegionIs(out, 100, 100, 132, 132, kWhite));
  EXPECT_TRUE(RegionIs(out, 67, 60, 68, 140, kBlack));
  EXPECT_TRUE(RegionIs(out, 132, 60, 133, 140, kBlack));
  EXPECT_TRUE(RegionIs(out, 60, 67, 140, 68, kBlack));
  EXPECT_TRUE(RegionIs(out, 60, 132, 140, 133, kBlack));
  EXPECT_EQ(GetSpriteListCount(), 0) << "a layered sprite is not kept for after the frame";
}

TEST_F(SpriteDraw, flips_mirror_the_picture_over_the_same_pixels) {
  struct Case {
    uint32_t flags;
    gfx::Color32 topLeft, bottomRight;
  };
  const Case cases[] = {{kSpriteFlipX, kGreen, kBlue}, {kSpriteFlipY, kBlue, kGreen}, {kSpriteFlipX | kSpriteFlipY, kWhite, kRed}};
  for (const Case& c : cases) {
    ClearTarget(kBlack);
    Place(0, c.flags, 100, 100, 16, 2);
    DrawSpritesDirect();
    const gfx::Image out = Read();
    EXPECT_TRUE(RegionIs(out, 68, 68, 100, 100, c.topLeft)) << c.flags;
    EXPECT_TRUE(RegionIs(out, 100, 100, 132, 132, c.bottomRight)) << c.flags;
    EXPECT_TRUE(RegionIs(out, 67, 60, 68, 140, kBlack)) << c.flags;
    EXPECT_TRUE(RegionIs(out, 132, 60, 133, 140, kBlack)) << c.flags;
  }
}

TEST_F(SpriteDraw, the_rotate_path_keeps_exact_corners_and_turns_the_picture_counter_clockwise) {
  // Rotation 0: corners not truncated. At x = 100.25 with pivot offset -12.5 the
  // left edge is 87.75 (pixel 88 is the first), where the plain path truncates
  // the offset to -12 and starts at pixel 89.
  Place(0, kSpriteRotate, 100.25, 100, 10, 1.25f);
  DrawSpritesDirect();
  gfx::Image out = Read();
  EXPECT_TRUE(RegionIs(out, 88, 100, 89, 101, kRed));
  ClearTarget(kBlack);
  Place(0, 1, 100.25, 100, 10, 1.25f);
  DrawSpritesDirect();
  out = Read();
  EXPECT_TRUE(RegionIs(out, 88, 100, 89, 101, kBlack));
  EXPECT_TRUE(RegionIs(out, 89, 100, 90, 101, kRed));

  // 90 degrees about the top-left pivot: the top edge now runs upward from the
  // pivot, so the picture's left (red over blue) lies along the bottom.
  ClearTarget(kBlack);
  Place(0, kSpriteRotate, 100, 100, 0, 1);
  GetSpriteRecord(0)->rotation = 90;
  DrawSpritesDirect();
  out = Read();
  EXPECT_TRUE(RegionIs(out, 102, 86, 114, 98, kRed));    // image top-left quadrant
  EXPECT_TRUE(RegionIs(out, 118, 86, 130, 98, kBlue));   // image bottom-left quadrant
  EXPECT_TRUE(RegionIs(out, 102, 70, 114, 82, kGreen));  // image top-right quadrant
  EXPECT_TRUE(RegionIs(out, 60, 102, 140, 110, kBlack));
}

TEST_F(SpriteDraw, deferred_sprites_draw_largest_depth_first_and_layered_ones_in_table_order) {
  // Not layered: collected by the frame pass, drawn after it sorted by depth.
  SetSpriteImage(1, -1, 0, 0, 16, 16);  // untextured: vertex colour only
  SetSprite(0, 1, 10, 10, 0.2, 0, 0, 1);
  SetSprite(1, 1, 10, 10, 0.9, 0, 0, 1);
  GetSpriteRecord(0)->colour[1] = 0;  // magenta, the nearer
  GetSpriteRecord(1)->colour[0] = 0;  // yellow, the farther
  DrawSpritesDirect();
  EXPECT_TRUE(RegionIs(Read(), 10, 10, 26, 26, kBlack)) << "not drawn during the frame";
  EXPECT_EQ(GetSpriteListCount(), 2);
  DrawDeferredSprites();
  EXPECT_TRUE(RegionIs(Read(), 10, 10, 26, 26, 0xFFFF00FF)) << "depth 0.9 first, 0.2 over it";

  // Layered: drawn at once in table order, so the later number is on top.
  ClearTarget(kBlack);
  SetSpriteLayered(0, 1);
  SetSpriteLayered(1, 1);
  DrawSpritesDirect();
  EXPECT_TRUE(RegionIs(Read(), 10, 10, 26, 26, 0xFFFFFF00));
}

TEST_F(SpriteDraw, a_blending_quad_uses_its_own_factors_and_filter_and_the_pass_restores_depth) {
  SetSpriteImage(1, -1, 0, 0, 16, 16);
  SetSprite(0, kSpriteBlend | kSpriteLinear, 10, 10, 0.5, 0, 0, 1);
  SetSpriteLayered(0, 1);
  GetSpriteRecord(0)->colour[3] = 0x80;  // half-transparent white
  ClearTarget(0xFF0000FF);
  DrawSpritesDirect();
  EXPECT_TRUE(RegionIs(Read(), 10, 10, 26, 26, 0xFF8080FF, 2, true));
  uint32_t v = 0;
  m_device->GetSamplerState(0, gfx::ss::kMagFilter, &v);
  EXPECT_EQ(v, gfx::filter::kLinear);
  m_device->GetRenderState(gfx::rs::kZEnable, &v);
  EXPECT_EQ(v, 1u);
  m_device->GetRenderState(gfx::rs::kLighting, &v);
  EXPECT_EQ(v, 1u);
}

TEST_F(SpriteDraw, the_layer_batch_draws_layered_sprites_at_their_chain_positions) {
  SetSpriteImage(2, kSlot, 16, 0, 8, 8);  // a green square
  SetSprite(0, 1, 20, 30, 0, 0, 0, 2);
  SetSprite(1, 1, 5, 6, 0, 0, 0, 2);
  SetSpriteParent(0, 1);
  SetSpriteLayered(0, 1);
  m_device->SetRenderTarget(0, GetSpriteLayerSurface());
  ClearTarget(0);
  EXPECT_EQ(DrawSpriteBatch(), 1);
  const gfx::Image layer = m_device.Read(GetSpriteLayerSurface());
  EXPECT_TRUE(RegionIs(layer, 25, 36, 33, 44, kGreen));
  EXPECT_TRUE(RegionIs(layer, 24, 36, 25, 44, 0));
  EXPECT_TRUE(RegionIs(layer, 33, 36, 34, 44, 0));
  EXPECT_TRUE(RegionIs(layer, 20, 30, 28, 36, 0)) << "not at its own position";
}

TEST_F(SpriteDraw, drawing_onto_a_surface_scales_positions_from_the_layer_size_and_keeps_the_larger_alpha) {
  SetSpriteLayerWidth(128);
  SetSpriteLayerHeight(64);
  SetSpriteImage(2, kSlot, 16, 0, 8, 8);
  SetSprite(0, 1, 10, 20, 0, 7, 7, 2);  // pivot ignored on this path
  GetSpriteRecord(0)->colour[3] = 0x40;
  SetSprite(1, 1, 100, 100, 0, 0, 0, 2);
  SetSpriteLayered(1, 1);  // layered sprites are not drawn here
  gfx::Ref<gfx::Surface> target;
  gfx::Ref<gfx::Texture> texture = m_device.MakeRenderTexture(256, 256, &target);
  m_device->SetRenderTarget(0, target.Get());
  ClearTarget(0x80000000);
  m_device->SetSamplerState(0, gfx::ss::kMagFilter, gfx::filter::kPoint);
  EXPECT_EQ(DrawSpritesToSurface(target.Get()), 1);
  const gfx::Image out = m_device.Read(target.Get());
  // x: 10 * 2 = 20, 8 texels * 2 = 16 wide; y: 20 * 4 = 80, 32 high.
  EXPECT_TRUE(RegionIs(out, 20, 80, 36, 112, 0x80004000, 2));
  EXPECT_TRUE(RegionIs(out, 19, 80, 20, 112, 0x80000000));
  EXPECT_TRUE(RegionIs(out, 36, 80, 37, 112, 0x80000000));
  EXPECT_TRUE(RegionIs(out, 20, 112, 36, 113, 0x80000000));
  EXPECT_TRUE(RegionIs(out, 200, 200, 256, 256, 0x80000000));
}

TEST_F(SpriteDraw, without_the_sprite_object_nothing_is_listed_or_drawn) {
  Place(0, 1, 100, 100, 16, 2);
  SetSprite(1, 1, 10, 10, 0, 0, 0, 0);
  ReleaseSpriteSystem();
  EXPECT_EQ(GetSpriteObject(), nullptr);
  EXPECT_EQ(GetSpriteLayerSurface(), nullptr);
  EXPECT_EQ(ListVisibleSprites(), 0);
  EXPECT_EQ(DrawSpriteBatch(), 0);
  EXPECT_EQ(DrawSpritesToSurface(m_backBuffer.Get()), 0);
  EXPECT_TRUE(RegionIs(Read(), 0, 0, 256, 256, kBlack));
}

TEST_F(SpriteDraw, the_layer_is_released_and_made_again_at_its_stored_size) {
  ReleaseSpriteLayer();
  SpriteOnLostDevice();
  EXPECT_EQ(GetSpriteLayerTexture(), nullptr);
  SpriteOnResetDevice();
  ASSERT_EQ(RecreateSpriteLayer(), 1);
  ASSERT_NE(GetSpriteLayerSurface(), nullptr);
  EXPECT_EQ(GetSpriteLayerSurface()->Width(), 256u);
  // The sprite object draws again after the reset.
  SetSprite(0, 1, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(DrawSpritesToSurface(m_backBuffer.Get()), 1);
  EXPECT_TRUE(RegionIs(Read(), 0, 0, 16, 16, kRed));
}

}  // namespace

TEST_F(SpriteDraw, a_sprite_has_its_images_size_only_while_the_image_is_in_use_and_its_slot_holds_a_texture) {
  SetSpriteImage(1, kSlot, 4, 4, 20, 12);
  SetSprite(2, 1, 10, 10, 0.5, 0, 0, 1);
  int w = 0, h = 0;
  GetSpriteSize(2, &w, &h);
  EXPECT_EQ(w * 100 + h, 2012);
  SetSpriteImageInUse(1, 0);
  GetSpriteSize(2, &w, &h);
  EXPECT_EQ(w + h, 0) << "an image out of use";
  SetSpriteImageInUse(1, 1);
  ReleaseTextureSlot(kSlot);
  GetSpriteSize(2, &w, &h);
  EXPECT_EQ(w + h, 0) << "an empty texture slot";
}
