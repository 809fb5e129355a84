// The editors' window frame on a started engine: the scene picture copied to
// the slot's back buffer point for point, and the sprites drawn over it.
#include <gtest/gtest.h>

#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/texture_table.h"
#include "engine/runtime/engine_tick.h"
#include "engine/runtime/window_frame.h"
#include "engine/scene/sprite_table.h"
#include "engine/scene/sprites.h"
#include "tests/engine/render/frame/frame_fixture.h"
#include "tests/engine/render/frame/scripted_scene.h"
#include "tests/support/image_compare.h"

namespace {

using testsupport::RegionIs;

// Must equal the four bytes that SetUp passes to SetClearColor, in alpha, red, green, blue order.
constexpr gfx::Color32 kClear = 0xFF0A141E;
constexpr gfx::Color32 kRed = 0xFFE02010;

// What the render callback saw: the back buffer after the frame and MAIN_FRAME_MAIN.
gfx::Image g_backBuffer, g_main;

// Runs as the callback of view 0, so both pictures are read during RenderView and the tests can
// compare them after it returns.
void RenderThroughWindowFrame() {
  UpdateFadeUniform(0, 0, 255, -1, 1);
  gfx::Device* d = GetD3DDevice();
  d->ReadSurface(GetCurrentViewBackBuffer(), &g_backBuffer);
  d->ReadSurface(GetScreenTargets().targets[MAIN_FRAME_MAIN].surface, &g_main);
}

class WindowFrame : public frametest::FrameEngineTest {
 protected:
  void SetUp() override {
    FrameEngineTest::SetUp();
    SetClearColor(0xFF, 0x0A, 0x14, 0x1E);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(AllocEffectBuffers(1));
    SetViewCallbacks(0, &m_main, RenderThroughWindowFrame, nullptr, nullptr);
    // A character painting the middle of the scene red.
    m_scene.Add(1, 0, 0);
    m_scene.onDraw = [](const frametest::DrawCall& d) {
      // Shadow, passA and passB draws are skipped, so red is painted only by the draws that carry
      // none of these flags.
      if (d.flags.shadowView || d.flags.passA || d.flags.passB) return;
      gfx::Ref<gfx::Surface> t;
      GetD3DDevice()->GetRenderTarget(0, t.Out());
      // Left, top, right and bottom: a 32 x 24 box with margins of 16 and 12 in the 64 x 48
      // picture.
      const gfx::Rect r{16, 12, 48, 36};
      GetD3DDevice()->ColorFill(t.Get(), &r, kRed);
    };
  }
  void TearDown() override {
    // The layer size is global and outlives the test, so it is set back for whichever test runs
    // next.
    SetSpriteLayerWidth(1024);
    SetSpriteLayerHeight(768);
    FrameEngineTest::TearDown();
  }
  frametest::ScriptedScene m_scene;
};

TEST_F(WindowFrame, without_sprites_the_back_buffer_is_the_scene_picture_pixel_for_pixel) {
  RenderView(0);
  // Shows that the callback ran and read a picture; without it the comparison below could be
  // between two empty images.
  ASSERT_FALSE(g_main.Empty());
  EXPECT_TRUE(RegionIs(g_main, 16, 12, 48, 36, kRed));
  EXPECT_TRUE(RegionIs(g_main, 0, 0, 64, 12, kClear));
  EXPECT_TRUE(testsupport::ImagesMatch(g_main, g_backBuffer, 0, true));
}

TEST_F(WindowFrame, sprites_that_are_not_layered_are_drawn_over_the_picture_scaled_from_the_layer_size) {
  gfx::Ref<gfx::Texture> texture;
  ASSERT_EQ(GetD3DDevice()->CreateTexture(8, 8, 1, 0, gfx::fmt::kA8R8G8B8, gfx::pool::kManaged, texture.Out()),
            gfx::Result::Ok);
  gfx::LockedRect lr;
  ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), gfx::Result::Ok);
  // The pitch is in bytes and may be larger than the 32 bytes of a row, so pitch / 4 gives the
  // distance between rows in pixels.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) static_cast<uint32_t*>(lr.bits)[y * lr.pitch / 4 + x] = 0xFF00FF00;
  texture->UnlockRect(0);
  SetBorrowedTexture(texture.Get(), 20, 8, 8);
  SetSpriteImage(0, 20, 0, 0, 8, 8);
  SetSprite(0, 1, 2, 3, 0, 0, 0, 0);
  SetSpriteLayerWidth(32);  // the 64 x 48 back buffer is twice the layer
  SetSpriteLayerHeight(24);
  RenderView(0);
  // The sprite lies at (2, 3) and is 8 x 8 in layer units. Doubled, it covers 4 to 20 across and 6
  // to 22 down.
  EXPECT_TRUE(RegionIs(g_backBuffer, 4, 6, 20, 22, 0xFF00FF00, 0, true));
  // The sprite hides the upper left corner of the red box, so the check for red starts at the
  // sprite's lower right corner.
  EXPECT_TRUE(RegionIs(g_backBuffer, 20, 22, 48, 36, kRed, 0, true));
  EXPECT_TRUE(RegionIs(g_backBuffer, 0, 0, 4, 48, kClear, 0, true));
  // The slot was given a texture that this test owns, so it is emptied before the Ref lets the
  // texture go.
  ReleaseTextureSlot(20);
  ResetSprites();
  ResetSpriteImages();
}

}  // namespace
