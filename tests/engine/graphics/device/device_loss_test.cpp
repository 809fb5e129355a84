// The device-loss protocol and the resize pair, driven by the device's
// injectable cooperative level, allocation failures and video-memory budget.
#include <gtest/gtest.h>

#include "engine/graphics/device.h"
#include "engine/runtime/device_loss.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/main_effect.h"
#include "engine/runtime/engine_tick.h"
#include "engine/graphics/mesh_shadow_targets.h"
#include "engine/graphics/screen_targets.h"
#include "engine/graphics/texture_table.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/util/quit_request.h"
#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "platform/gfx/texture.h"
#include "platform/os/trace.h"
#include "tests/engine/graphics/device/engine_device_fixture.h"
#include "tests/support/image_compare.h"

using namespace devicetest;

namespace {

// Every screen target, the depth surface and the view chains are there.
::testing::AssertionResult EngineComplete() {
  const ScreenTargets& st = GetScreenTargets();
  if (!st.lpRenderZ) return ::testing::AssertionFailure() << "no lpRenderZ";
  for (int i = 0; i < kScreenTargetCount; ++i)
    if (!st.targets[i].texture || !st.targets[i].surface) return ::testing::AssertionFailure() << "target " << i;
  for (int slot = 0; slot < kViewSlotCount; ++slot)
    if (!GetViewSwapChain(slot)) return ::testing::AssertionFailure() << "no chain in slot " << slot;
  // Pointers are compared, so a fixed slot still holding the texture from before a rebuild fails
  // here even if a new texture exists.
  if (GetTextureSlotRecord(kFixedTextureSlotMain)->texture != st.targets[MAIN_FRAME_MAIN].texture)
    return ::testing::AssertionFailure() << "fixed slot 1024 does not show MAIN_FRAME_MAIN";
  return ::testing::AssertionSuccess();
}

// Makes the optional buffers as the render settings would, with every effect on.
void MakeEffectBuffers() {
  CreateMultiSampleTargets();
  ASSERT_TRUE(CreateFadeLayerTexture());
  ASSERT_TRUE(CreatePixelTexture());
  // The creation functions only report success; the caller stores the ready flags. The tests read
  // these flags after a rebuild to see which effects were kept.
  ShadowReady = CreateShadowDepth() ? 1 : 0;
  HdrReady = CreateHdrChain() ? 1 : 0;
  DepthOfFieldReady = CreateDepthOfFieldMaps() ? 1 : 0;
  ASSERT_TRUE(CreateAntiAliasBuffers(false));
  // Each flag is 0 or 1, so 3 means all three effects are on. A failed ASSERT here ends only this
  // helper, not the test that called it.
  ASSERT_EQ(ShadowReady + HdrReady + DepthOfFieldReady, 3);
}

// A started engine whose view slots all record their frames and callbacks. Slot 3 is made
// inactive, so it is never drawn by a tick, yet it still gets its lost and restore callbacks.
class DeviceLossTest : public EngineDeviceTest {
 protected:
  void SetUp() override {
    EngineDeviceTest::SetUp();
    ASSERT_TRUE(Start());
    for (int slot = 0; slot < kViewSlotCount; ++slot) RegisterRecordingSlot(slot, &m_windows[slot]);
    SetViewActive(3, 0);
  }
  gfx::Device* Device() { return GetD3DDevice(); }
  void Lose(gfx::CooperativeLevel level) { Device()->SetCooperativeLevelForTesting(level); }
};

}  // namespace

// The device is intact but Present fails, so each tick draws slot 0, finds the loss, and runs the
// lost callbacks and then the restore callbacks. No window gets a frame.
TEST_F(DeviceLossTest, a_device_that_stays_lost_brackets_every_tick_and_draws_nothing) {
  Lose(gfx::CooperativeLevel::Lost);
  for (int tick = 0; tick < 3; ++tick) {
    // Cleared per tick, so that the first and last events belong to this tick and each one is seen
    // to run the whole bracket again.
    Events().clear();
    RunEngineTick(1);
    EXPECT_EQ(Events().front(), "render0") << tick;
    EXPECT_EQ(Events()[1], "lost0");
    EXPECT_EQ(Events().back(), "restore3");
    EXPECT_EQ(CheckDeviceLost(), 0) << "not resettable yet";
  }
  for (const SinkWindow& w : m_windows) EXPECT_EQ(w.frames, 0);
  EXPECT_TRUE(EngineComplete()) << "nothing is released while the device cannot be reset";
}

// The first tick releases everything and then fails to reset. The second must start from that
// empty state, rebuild the screen targets and the optional buffers, and still draw within the same
// tick.
TEST_F(DeviceLossTest, a_reset_that_fails_once_is_retried_next_tick_and_leaves_the_engine_complete) {
  MakeEffectBuffers();
  Lose(gfx::CooperativeLevel::NotReset);
  // The first argument is how many allocations to let through and the second how many to fail
  // after them. With 0 and 1 only the very next allocation fails, so the retry finds the device
  // working.
  Device()->FailAllocationsForTesting(0, 1);  // the reset's implicit chain cannot be made
  RunEngineTick(1);
  EXPECT_EQ(GetViewSwapChain(0), nullptr) << "everything stays released after a failed reset";
  EXPECT_EQ(GetScreenTargets().lpRenderZ, nullptr);
  EXPECT_EQ(m_boxes.Count(), 0u);

  Events().clear();
  RunEngineTick(1);  // slot 0 has no chain: the loss protocol runs first, then the slots draw
  // Four lost events fill 0 to 3, four restore events fill 4 to 7, and the first drawing is event
  // 8, hence at least nine.
  ASSERT_GE(Events().size(), 9u);
  EXPECT_EQ(Events()[0], "lost0");
  EXPECT_EQ(Events()[7], "restore3");
  EXPECT_EQ(Events()[8], "render0");
  EXPECT_TRUE(EngineComplete());
  const EffectBufferSet& b = GetEffectBuffers();
  EXPECT_TRUE(b.FadeLayerTexture.Exists() && b.PixelTexture.Exists() && b.m_pZ && b.m_pSurfScene.Exists() &&
              b.lpRenderZ_Scene && b.m_apTexStar[7].Exists() && b.m_pPostTex[1].Exists() &&
              b.m_pTexSceneNative2.Exists() && b.lpRenderZ_Native && b.m_pTexCharactor[5].Exists());
  // The failed attempt did not clear the flags, so the retry still brought back all three effects.
  EXPECT_EQ(ShadowReady + HdrReady + DepthOfFieldReady, 3);
  EXPECT_EQ(m_windows[0].frames, 1) << "the second tick presents again";
  EXPECT_EQ(m_windows[1].frames, 1);
  EXPECT_TRUE(testsupport::RegionIs(m_windows[1].last, 0, 0, 32, 24, g_slotColour[1], 0, true));
  EXPECT_FALSE(QuitRequested());
}

// When the anti-aliasing buffers no longer fit, the rebuild lowers both factors and carries on: 4
// becomes 2, the check still returns 1, and no quit is requested.
TEST_F(DeviceLossTest, too_little_memory_after_a_reset_brings_anti_aliasing_back_at_a_lower_factor) {
  AntiAliasFactorX = AntiAliasFactorY = 4;
  MakeEffectBuffers();
  // Taken with every buffer in place, so a budget one byte smaller cannot hold the same set again
  // at factor 4.
  const uint64_t fullAtFactor4 = Device()->VideoBytesInUse();
  Device()->SetVideoMemoryBudgetForTesting(fullAtFactor4 - 1);
  Lose(gfx::CooperativeLevel::NotReset);
  EXPECT_EQ(CheckDeviceLost(), 1);
  EXPECT_EQ(AntiAliasFactorX, 2);
  EXPECT_EQ(AntiAliasFactorY, 2);
  // The native scene texture is the factor times the render width, so its width shows that the
  // buffers were really made at factor 2 and not just that the variables changed.
  EXPECT_EQ(GetEffectBuffers().m_pTexSceneNative.texture->Width(), 2u * kWidth);
  EXPECT_FALSE(QuitRequested());
  EXPECT_TRUE(EngineComplete());
}

// At factor 1 there is nothing lower to fall back to, so the same one-byte shortage that was
// recoverable at factor 4 ends in one message box, a quit request with code 0 and a return value
// of 0.
TEST_F(DeviceLossTest, anti_aliasing_failing_at_factor_1_shows_the_message_and_posts_quit) {
  MakeEffectBuffers();
  int quitCode = -1;
  auto previous = SetQuitHandler([&](int code) { quitCode = code; });
  const uint64_t full = Device()->VideoBytesInUse();
  Device()->SetVideoMemoryBudgetForTesting(full - 1);
  Lose(gfx::CooperativeLevel::NotReset);
  EXPECT_EQ(CheckDeviceLost(), 0);
  EXPECT_TRUE(QuitRequested());
  EXPECT_EQ(quitCode, 0);
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.Last().TextUtf8(), "デバイスロストからメモリの再確保に失敗しました.起動を継続できません");
  EXPECT_EQ(m_boxes.Last().TitleUtf8(), "デバイスロスト");
  // The installed handler refers to the local quitCode, so it must not outlive this test body.
  SetQuitHandler(previous);
}

// Unlike the anti-aliasing buffers, an optional buffer may be lost without a message or a quit.
// Its ready flag drops to 0, its pointer stays null, and the other effects come back as before.
TEST_F(DeviceLossTest, an_optional_buffer_that_cannot_be_remade_switches_its_effect_off) {
  MakeEffectBuffers();
  // Changed only after the first creation, so the original shadow depth succeeds and just the
  // remake uses the impossible size.
  ShadowMapWidth = ShadowMapHeight = 9000;  // beyond what the device can make
  Lose(gfx::CooperativeLevel::NotReset);
  EXPECT_EQ(CheckDeviceLost(), 1);
  EXPECT_EQ(ShadowReady, 0);
  EXPECT_EQ(GetEffectBuffers().m_pZ, nullptr);
  EXPECT_EQ(HdrReady, 1);
  EXPECT_EQ(DepthOfFieldReady, 1);
  EXPECT_FALSE(QuitRequested());
  EXPECT_EQ(m_boxes.Count(), 0u);
  EXPECT_TRUE(EngineComplete());
}

// Each mesh has two shadow textures with a flag apiece, so one can fail while the other is kept. A
// failure here does not fail the device check; a later AllocAllDropShadowMaps fills the gap.
TEST_F(DeviceLossTest, a_mesh_whose_drop_shadow_target_fails_is_remade_by_alloc_all_drop_shadow_maps) {
  MakeEffectBuffers();
  PlaceSkinMeshInSlot(5, new CSkinMesh9(5));
  AllocAllDropShadowMaps();
  // The same record is read before and after the reset; only its flags and textures change.
  MeshShadowTargets* t = GetMeshShadowTargets(5);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->hasShadowTex && t->hasShadowTexSub);
  // The drop-shadow target is the last object the rebuild makes.
  Device()->SetVideoMemoryBudgetForTesting(Device()->VideoBytesInUse() - 1);
  Lose(gfx::CooperativeLevel::NotReset);
  EXPECT_EQ(CheckDeviceLost(), 1);
  EXPECT_EQ(t->hasShadowTex, 1);
  EXPECT_NE(t->m_pShadowTex.texture, nullptr);
  EXPECT_EQ(t->hasShadowTexSub, 0);
  EXPECT_EQ(t->m_pShadowTexSub.texture, nullptr);

  // A budget of 0 lifts the limit, so the missing texture can now be made.
  Device()->SetVideoMemoryBudgetForTesting(0);
  AllocAllDropShadowMaps();
  EXPECT_EQ(t->hasShadowTexSub, 1);
  EXPECT_NE(t->m_pShadowTexSub.texture, nullptr);
  EXPECT_EQ(GetMeshShadowTargets(6), nullptr) << "an empty mesh slot has no targets";
}

// The order matters: release first, then set the new sizes, then create. The create half reads the
// sizes, so setting them later would bring the targets back at the old ones.
TEST_F(DeviceLossTest, the_resize_pair_presents_at_the_new_size) {
  MakeEffectBuffers();
  ASSERT_EQ(ReleaseRenderTargets(), 1);
  EXPECT_EQ(GetScreenTargets().lpRenderZ, nullptr);
  // A reset is refused while any default-pool object is alive, so the count must reach 0 in the
  // release half.
  EXPECT_EQ(Device()->LiveDefaultPoolObjects(), 0u) << "everything default-pool was released";
  SetBackBufferSize(80, 60);
  SetRenderSize(80, 60);
  ASSERT_EQ(CreateRenderTargets(), 1);
  EXPECT_TRUE(EngineComplete());
  // A screen target and an optional effect buffer are both checked, since each kind must follow
  // the new render size.
  EXPECT_EQ(GetScreenTargets().targets[MAIN_FRAME_ZMAP].texture->Width(), 80u);
  EXPECT_EQ(GetEffectBuffers().FadeLayerTexture.texture->Width(), 80u);
  RunEngineTick(1);
  ASSERT_EQ(m_windows[0].frames, 1);
  EXPECT_EQ(m_windows[0].last.width, 80u);
  EXPECT_EQ(m_windows[0].last.height, 60u);
  EXPECT_TRUE(testsupport::RegionIs(m_windows[0].last, 0, 0, 80, 60, g_slotColour[0], 0, true));
}

// Compare with the device-loss path, where a failed remake clears the effect's flag or asks to
// quit. Here CreateRenderTargets still returns 1 and the flags keep their values even though the
// buffers are gone.
TEST_F(DeviceLossTest, the_resize_pair_only_traces_failures) {
  MakeEffectBuffers();
  ASSERT_EQ(ReleaseRenderTargets(), 1);
  // The four allocations let through are one for each view chain.
  Device()->FailAllocationsForTesting(4, 100);  // the chains come back, then nothing fits
  EXPECT_EQ(CreateRenderTargets(), 1);
  EXPECT_EQ(m_boxes.Count(), 0u);
  EXPECT_FALSE(QuitRequested());
  EXPECT_EQ(ShadowReady + HdrReady + DepthOfFieldReady, 3) << "no ready flag is cleared";
  // Cancels what is left of the 100 failures, so teardown and later work are not affected.
  Device()->FailAllocationsForTesting(0, 0);
}

// The flag outlasts each failed attempt: it is set when the device is lost, stays set when the
// check cannot reset, stays set when a reset is tried and fails, and clears only with the check
// that returns 1.
TEST_F(DeviceLossTest, the_lost_flag_holds_from_the_failed_present_until_a_reset_has_rebuilt_everything) {
  EXPECT_FALSE(IsDeviceLost());
  Lose(gfx::CooperativeLevel::Lost);
  RunEngineTick(1);  // the failed Present runs the check, which cannot reset yet
  EXPECT_TRUE(IsDeviceLost());
  Lose(gfx::CooperativeLevel::NotReset);
  Device()->FailAllocationsForTesting(0, 1);
  // This attempt uses up the single injected failure, so the identical call below succeeds.
  EXPECT_EQ(CheckDeviceLost(), 0);
  EXPECT_TRUE(IsDeviceLost()) << "a reset that failed leaves the device lost";
  EXPECT_EQ(CheckDeviceLost(), 1);
  EXPECT_FALSE(IsDeviceLost());
  EXPECT_TRUE(EngineComplete());
}

// A texture bound to an effect parameter is a default-pool object in use, and one left held makes
// the reset be refused. The check returning 1 shows that the binding was let go first.
TEST_F(DeviceLossTest, a_render_target_bound_to_the_main_effect_does_not_keep_the_device_from_resetting) {
  MakeEffectBuffers();
  ASSERT_EQ(MainEffect::SetTexture(0, GetPixelTexture()), 0);
  Lose(gfx::CooperativeLevel::NotReset);
  EXPECT_EQ(CheckDeviceLost(), 1);
  EXPECT_TRUE(EngineComplete());
  // The parameter is bound again afterwards, to the new texture.
  EXPECT_EQ(MainEffect::SetTexture(0, GetPixelTexture()), 0);
}

// A default-pool object that someone still holds keeps the device from
// resetting: the debug output says "reset error" at once, naming what is
// held, once however many ticks retry against it; released, the next tick
// resets.
TEST_F(DeviceLossTest, a_reset_refused_by_a_held_object_names_it_once_and_the_next_reset_after_its_release_succeeds) {
  std::string output;
  // The sink appends to the local output, so the two checks below can be told apart from one by
  // the length of the text, and it must be removed before output goes away.
  os::SetDebugOutputSink([&output](std::string_view text) { output.append(text); });
  gfx::VertexBuffer* held = nullptr;
  // The size 112 is chosen by the test and comes back in the message, which ties the report to
  // this very buffer.
  ASSERT_EQ(Device()->CreateVertexBuffer(112, 0, 0, gfx::pool::kDefault, &held), gfx::Result::Ok);
  Lose(gfx::CooperativeLevel::NotReset);
  EXPECT_EQ(CheckDeviceLost(), 0);
  EXPECT_EQ(CheckDeviceLost(), 0);
  EXPECT_EQ(output, "reset error: 1 default-pool objects still held: vertex buffer 112 bytes\n");
  held->Release();
  EXPECT_EQ(CheckDeviceLost(), 1);
  EXPECT_TRUE(EngineComplete());

  // The resize pair tells the same.
  output.clear();
  gfx::Texture* target = nullptr;
  ASSERT_EQ(Device()->CreateTexture(8, 4, 1, gfx::usage::kRenderTarget, gfx::fmt::kA8R8G8B8, gfx::pool::kDefault,
                                    &target),
            gfx::Result::Ok);
  // Returns 0 because the held texture blocks the reset. After its release the call is simply
  // repeated, and CreateRenderTargets may follow only once it has returned 1.
  EXPECT_EQ(ReleaseRenderTargets(), 0);
  EXPECT_EQ(output, "reset error: 1 default-pool objects still held: texture 8 x 4\n");
  target->Release();
  EXPECT_EQ(ReleaseRenderTargets(), 1);
  EXPECT_EQ(CreateRenderTargets(), 1);
  os::SetDebugOutputSink(nullptr);
}
