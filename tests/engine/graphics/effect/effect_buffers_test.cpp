/*
 * Checks how the effect buffers are sized, how the shadow map size and anti-aliasing factor are
 * chosen, and what happens when single allocations fail. The fixture installs render hooks that
 * answer from g_probe and g_software, so a test steers the reported video memory and device kind
 * by assigning to them. A test starts the engine, arms a failure by its position in the allocation
 * order if it wants one, then allocates and inspects the buffer set and the ready flags. Tests
 * that allocate repeatedly call FreeEffectBuffers in between, and the base TearDown frees what is
 * left.
 */
#include <gtest/gtest.h>

#include "engine/graphics/device.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/render_hooks.h"
#include "engine/graphics/render_settings.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"
#include "tests/engine/graphics/device/engine_device_fixture.h"

namespace {

// The hooks capture nothing and read these globals at each call, so a new value takes effect
// without installing the hooks again.
uint64_t g_probe = 300000000;
bool g_software = false;

class EffectBuffersTest : public devicetest::EngineDeviceTest {
 protected:
  void SetUp() override {
    EngineDeviceTest::SetUp();
    ResetRenderSettings();
    // The skip flags outlive a test, and one test below sets nearly all of them.
    for (auto& skip : CharacterBufferSkip) skip = 0;
    g_probe = 300000000;
    g_software = false;
    RenderHooks hooks;
    hooks.probeVideoLevel = [] { return g_probe; };
    hooks.isSoftwareDevice = [] { return g_software; };
    SetRenderHooks(hooks);
  }
  void TearDown() override {
    // The base class frees the buffers and shuts the engine down while the hooks are still
    // installed; they are removed afterwards.
    EngineDeviceTest::TearDown();
    SetRenderHooks({});
    ResetRenderSettings();
  }
  bool StartAt(int w, int h) {
    // Replaces the render size from SetUp but leaves the back buffer at kWidth x kHeight.
    SetRenderSize(w, h);
    return Start();
  }
  // A buffer that was not made reads as 0, so a size check fails instead of dereferencing null.
  static uint32_t Width(const RenderTexture& t) { return t.surface ? t.surface->Desc().width : 0; }
  static uint32_t Height(const RenderTexture& t) { return t.surface ? t.surface->Desc().height : 0; }
  static gfx::Device* D() { return GetD3DDevice(); }
};

TEST_F(EffectBuffersTest, buffers_are_sized_from_the_render_size) {
  ASSERT_TRUE(StartAt(722, 406));
  ASSERT_TRUE(AllocEffectBuffers(1));
  const EffectBufferSet& b = GetEffectBuffers();
  // 722 and 406 each leave 2 when divided by 4, which gives the base 720 x 404. A quarter of that
  // is the 180 x 101 scene, and the bright pass and star source are 2 larger each way, 182 x 103.
  EXPECT_EQ(HdrBaseWidth, 720);
  EXPECT_EQ(HdrBaseHeight, 404);
  EXPECT_EQ(Width(b.m_pSurfScene), 180u);
  EXPECT_EQ(Height(b.m_pSurfScene), 101u);
  EXPECT_EQ(Width(b.m_pTexBrightPass), 182u);
  EXPECT_EQ(Height(b.m_pTexStarSource), 103u);
  EXPECT_EQ(Width(b.m_pPostTex[1]), 180u);
  EXPECT_EQ(Width(b.FadeLayerTexture), 722u);
  EXPECT_EQ(b.m_pZ->Desc().width, 512u);
  EXPECT_TRUE(ShadowReady && HdrReady && DepthOfFieldReady && AntiAliasReadyA && AntiAliasReadyB);
  EXPECT_EQ(ShaderModel3FlagA, static_cast<uint8_t>(GetShaderModel3Flag()));
  gfx::Image pixel;
  D()->ReadSurface(b.PixelTexture.surface, &pixel);
  EXPECT_EQ(pixel.Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(GetPixelTexture(), b.PixelTexture.texture);
  EXPECT_EQ(Width(b.m_pTexSceneNative), 722u);  // factor 1 as asked
  FreeEffectBuffers();
  // b refers to the live buffer set, so it shows the release without being fetched again.
  EXPECT_EQ(b.m_pZ, nullptr);
  EXPECT_EQ(b.PixelTexture.texture, nullptr);
}

TEST_F(EffectBuffersTest, the_shadow_map_size_is_chosen_for_the_device_only_when_its_width_asks_for_it) {
  ASSERT_TRUE(StartAt(64, 48));
  // A width of 512 lets the device decide: 1024 or 2048 with more memory, and 1024 rather than
  // 2048 on a software device. Widths of 256 and 2048 are kept whatever the probe says.
  const struct {
    uint64_t probe;
    bool software;
    int widthBefore, expected;
  } cases[] = {{300000000, false, 512, 512}, {302000000, false, 512, 1024}, {302000000, false, 256, 256},
               {0x20000000, false, 512, 2048}, {0x20000000, true, 512, 1024}, {0x20000000, true, 2048, 2048}};
  for (const auto& c : cases) {
    g_probe = c.probe;
    g_software = c.software;
    // Set again in each round, because the previous allocation may have replaced the size.
    SetShadowMapWidth(c.widthBefore);
    SetShadowMapHeight(c.widthBefore);
    ASSERT_TRUE(AllocEffectBuffers(1));
    EXPECT_EQ(GetShadowMapWidth(), c.expected) << c.probe;
    EXPECT_EQ(GetEffectBuffers().m_pZ->Desc().width, static_cast<uint32_t>(c.expected));
    FreeEffectBuffers();
  }
}

TEST_F(EffectBuffersTest, anti_aliasing_falls_back_to_smaller_factors) {
  ASSERT_TRUE(StartAt(64, 32));
  g_probe = 10000000;  // below the reserve: factor 1 even when 4 is asked
  ASSERT_TRUE(AllocAntiAliasBuffers(4));
  EXPECT_EQ(AntiAliasFactorX, 1);
  FreeEffectBuffers();

  g_probe = 2000000000;
  // The first native texture at factor 4 fails: everything is retried at 2.
  D()->FailAllocationsForTesting(3, 1);
  ASSERT_TRUE(AllocAntiAliasBuffers(4));
  EXPECT_EQ(AntiAliasFactorX, 2);
  EXPECT_EQ(AntiAliasFactorY, 2);
  // The render width of 64 times the factor 2 that was reached.
  EXPECT_EQ(GetEffectBuffers().m_pTexSceneNative.surface->Desc().width, 128u);
  EXPECT_NE(GetEffectBuffers().m_pTexCharactor[5].texture, nullptr);
  FreeEffectBuffers();

  // With 1000 failures armed, the smaller factors fail as well, so nothing is left to fall back
  // to.
  D()->FailAllocationsForTesting(3, 1000);
  EXPECT_FALSE(AllocAntiAliasBuffers(4));
  EXPECT_EQ(AntiAliasReadyA, 0);
  EXPECT_EQ(AntiAliasReadyB, 0);
  EXPECT_EQ(GetEffectBuffers().m_pTexSceneNative.texture, nullptr);
  D()->FailAllocationsForTesting(0, 0);
}

TEST_F(EffectBuffersTest, skipped_character_buffers_are_not_made) {
  ASSERT_TRUE(StartAt(64, 48));
  for (auto& skip : CharacterBufferSkip) skip = 1;
  CharacterBufferSkip[2] = 0;
  ASSERT_TRUE(AllocAntiAliasBuffers(1));
  EXPECT_EQ(GetEffectBuffers().m_pTexCharactor[0].texture, nullptr);
  EXPECT_NE(GetEffectBuffers().m_pTexCharactor[2].texture, nullptr);
}

TEST_F(EffectBuffersTest, only_the_second_depth_of_field_map_failing_switches_depth_of_field_off) {
  ASSERT_TRUE(StartAt(64, 48));
  // Allocations in order: fade layer, pixel, shadow depth, scene, its depth,
  // scaled, bright pass, star source, 8 star textures, then the two maps.
  D()->FailAllocationsForTesting(17, 1);
  // Counted from 0, the star textures are allocations 8 to 15 and the two maps 16 and 17, so
  // letting 17 pass and failing one hits just the second map.
  ASSERT_TRUE(AllocEffectBuffers(1));
  EXPECT_EQ(DepthOfFieldReady, 0);
  EXPECT_EQ(HdrReady, 1);
  EXPECT_EQ(ShadowReady, 1);
  EXPECT_NE(GetEffectBuffers().m_pPostTex[0].texture, nullptr);
  EXPECT_EQ(GetEffectBuffers().m_pPostTex[1].texture, nullptr);
}

TEST_F(EffectBuffersTest, optional_buffers_switch_their_effect_off_and_mandatory_ones_fail_the_allocation) {
  ASSERT_TRUE(StartAt(64, 48));
  D()->FailAllocationsForTesting(2, 1);  // the shadow map depth
  ASSERT_TRUE(AllocEffectBuffers(1));
  EXPECT_EQ(ShadowReady, 0);
  EXPECT_EQ(HdrReady, 1);
  FreeEffectBuffers();
  // The count starts anew with each call, so 4 means the fifth allocation from here, not from the
  // start of the test.
  D()->FailAllocationsForTesting(4, 1);  // the HDR scene depth
  ASSERT_TRUE(AllocEffectBuffers(1));
  EXPECT_EQ(HdrReady, 0);
  EXPECT_NE(GetEffectBuffers().m_apTexStar[7].texture, nullptr);  // the rest still attempted
  FreeEffectBuffers();
  D()->FailAllocationsForTesting(1, 1);  // the white pixel
  // Unlike the shadow and HDR buffers, the white pixel has no effect to switch off, so its failure
  // fails the whole call.
  EXPECT_FALSE(AllocEffectBuffers(1));
  D()->FailAllocationsForTesting(0, 0);
}

}  // namespace
