// Render targets, viewport, Clear, read-back and copies between surfaces.
#include <gtest/gtest.h>

#include "platform/gfx/device.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/swap_chain.h"
#include "platform/gfx/texture.h"
#include "tests/support/gfx_device.h"
#include "tests/support/image_compare.h"

using testsupport::GfxTest;
using testsupport::RegionIs;

namespace {

// The tests rely on a 64 by 64 back buffer. With an arrow m_device reaches the device under test,
// with a dot the helpers that read targets back or make textures.
class GfxTargets : public GfxTest {};

TEST_F(GfxTargets, clear_fills_the_back_buffer_and_reads_back_top_down) {
  // No rectangles means the whole viewport, which here is the whole target.
  ASSERT_EQ(m_device->Clear(0, nullptr, gfx::clear::kTarget | gfx::clear::kZBuffer, 0xFF102030, 1.0f, 0), gfx::Result::Ok);
  gfx::Image img = m_device.ReadTarget();
  ASSERT_EQ(img.width, 64u);
  ASSERT_EQ(img.height, 64u);
  EXPECT_TRUE(RegionIs(img, 0, 0, 64, 64, 0xFF102030));
  // A rectangle cleared near the top shows up in the first rows of the read-back.
  gfx::Rect top{0, 0, 64, 4};
  // The rectangle gives left, top, right and bottom. GL counts rows from the bottom, so a
  // read-back without a flip would show this strip in the last rows.
  ASSERT_EQ(m_device->Clear(1, &top, gfx::clear::kTarget, 0xFFFF0000, 1.0f, 0), gfx::Result::Ok);
  img = m_device.ReadTarget();
  EXPECT_TRUE(RegionIs(img, 0, 0, 64, 4, 0xFFFF0000));
  EXPECT_TRUE(RegionIs(img, 0, 4, 64, 64, 0xFF102030));
}

TEST_F(GfxTargets, clear_under_a_reduced_viewport_touches_only_the_viewport) {
  m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF000000, 1.0f, 0);
  // Position and size, not corners: 8 + 20 and 16 + 10 give the region 8, 16 to 28, 26 checked
  // below.
  gfx::Viewport vp{8, 16, 20, 10, 0.0f, 1.0f};
  ASSERT_EQ(m_device->SetViewport(&vp), gfx::Result::Ok);
  m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF00FF00, 1.0f, 0);
  const gfx::Image img = m_device.ReadTarget();
  EXPECT_TRUE(RegionIs(img, 8, 16, 28, 26, 0xFF00FF00));
  // These four regions together cover everything around the viewport, so a clear that spills over
  // on one side is caught.
  EXPECT_TRUE(RegionIs(img, 0, 0, 64, 16, 0xFF000000));
  EXPECT_TRUE(RegionIs(img, 0, 26, 64, 64, 0xFF000000));
  EXPECT_TRUE(RegionIs(img, 0, 16, 8, 26, 0xFF000000));
  EXPECT_TRUE(RegionIs(img, 28, 16, 64, 26, 0xFF000000));
}

TEST_F(GfxTargets, set_render_target_resets_the_viewport_to_the_new_target) {
  gfx::Viewport vp{1, 2, 10, 10, 0.0f, 1.0f};
  ASSERT_EQ(m_device->SetViewport(&vp), gfx::Result::Ok);
  gfx::Ref<gfx::Surface> level;
  gfx::Ref<gfx::Texture> tex = m_device.MakeRenderTexture(40, 24, &level);
  ASSERT_TRUE(tex);
  ASSERT_EQ(m_device->SetRenderTarget(0, level.Get()), gfx::Result::Ok);
  gfx::Viewport now;
  m_device->GetViewport(&now);
  EXPECT_EQ(now.x, 0u);
  EXPECT_EQ(now.y, 0u);
  EXPECT_EQ(now.width, 40u);
  EXPECT_EQ(now.height, 24u);
  // The whole new target is cleared, not the old viewport's part of it.
  m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF0000FF, 1.0f, 0);
  EXPECT_TRUE(RegionIs(m_device.Read(level.Get()), 0, 0, 40, 24, 0xFF0000FF));
}

TEST_F(GfxTargets, viewport_outside_the_target_is_refused) {
  // 60 + 10 = 70 reaches past the width of 64.
  gfx::Viewport vp{60, 0, 10, 10, 0.0f, 1.0f};
  EXPECT_EQ(m_device->SetViewport(&vp), gfx::Result::InvalidCall);
  gfx::Viewport now;
  m_device->GetViewport(&now);
  // The refused call must leave the earlier viewport in force.
  EXPECT_EQ(now.width, 64u);
}

}  // namespace
