/*
 * Brings up an engine for a test, records what its view callbacks do, and takes the engine down
 * again. SetUp prepares the folder, sizes and view slots but starts nothing; a test then calls
 * Start, or StartWithEngineTables, which first switches to the sample folder and resets the
 * engine's tables. The recording callbacks append to the one list behind Events, which SetUp
 * empties, so a test sees just its own events. TearDown clears the device's testing overrides,
 * frees the buffers and shuts down, but does not touch the render hooks or engine tables.
 */
#include "tests/engine/graphics/device/engine_device_fixture.h"

#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/graphics/render_hooks.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/renderer_state.h"
#include "engine/util/job_pile.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/runtime/engine_tick.h"
#include "engine/util/quit_request.h"
#include "platform/gfx/device.h"
#include "platform/gfx/surface.h"
#include "platform/os/paths.h"
#include "tests/support/sample_data.h"

namespace devicetest {

bool g_renderedIntoCurrentBackBuffer = false;
gfx::Color32 g_slotColour[kViewSlotCount] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};

void SinkWindow::ShowFrame(const gfx::Image& frame) {
  ++frames;
  last = frame;
  // Read while the frame is being shown, since the pile's state may have changed by the time a
  // test looks.
  pileWasPaused = GetJobPile().IsPaused();
}

std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

namespace {

// The callbacks take no arguments, so the slot number is fixed as a template parameter, giving one
// function per slot.
template <int Slot>
void RenderSlot() {
  Events().push_back("render" + std::to_string(Slot));
  gfx::Ref<gfx::Surface> target;
  GetD3DDevice()->GetRenderTarget(0, target.Out());
  // Two null pointers would compare equal, so a missing render target is ruled out first.
  g_renderedIntoCurrentBackBuffer = target.Get() != nullptr && target.Get() == GetCurrentViewBackBuffer();
  GetD3DDevice()->Clear(0, nullptr, gfx::clear::kTarget, g_slotColour[Slot], 1.0f, 0);
}
template <int Slot>
void LostSlot() {
  Events().push_back("lost" + std::to_string(Slot));
}
template <int Slot>
void RestoreSlot() {
  Events().push_back("restore" + std::to_string(Slot));
}

constexpr ViewCallback kRender[kViewSlotCount] = {RenderSlot<0>, RenderSlot<1>, RenderSlot<2>, RenderSlot<3>};
constexpr ViewCallback kLost[kViewSlotCount] = {LostSlot<0>, LostSlot<1>, LostSlot<2>, LostSlot<3>};
constexpr ViewCallback kRestore[kViewSlotCount] = {RestoreSlot<0>, RestoreSlot<1>, RestoreSlot<2>, RestoreSlot<3>};

}  // namespace

// The slot indexes the callback tables unchecked, so it must lie in 0 to kViewSlotCount - 1.
void RegisterRecordingSlot(int slot, ViewWindow window) {
  // The restore callback is passed before the lost one.
  SetViewCallbacks(slot, window, kRender[slot], kRestore[slot], kLost[slot]);
}

void EngineDeviceTest::WriteEffectFiles() {
  // The sample tree's effect files: the effect is compiled at start-up.
  for (const char* name : {"chi2.fx", "chi3.fx"})
    testsupport::WriteFileBytes(m_app.Path() / "data/fx" / name,
                                testsupport::ReadFileBytes(testsupport::SampleDataPath() / "fx" / name));
}

void EngineDeviceTest::SetUp() {
  os::SetAppFolderForTesting(m_app.Path());
  WriteEffectFiles();
  Events().clear();
  ClearQuitRequest();
  SetBackBufferSize(kWidth, kHeight);
  SetRenderSize(kWidth, kHeight);
  ResetViewSlots();
  SetViewSize(1, 32, 24);
  SetViewSize(2, 32, 24);
  // These globals outlive a test, so they are set again for each one.
  AntiAliasFactorX = AntiAliasFactorY = 1;
  ShadowReady = HdrReady = DepthOfFieldReady = 0;
  ShadowMapWidth = ShadowMapHeight = 32;
}

bool EngineDeviceTest::Start() {
  m_started = InitDirect3D(&m_main, nullptr, 0) == 1;
  // ASSERT_TRUE cannot be used in a function that returns a value, so the test goes on after a
  // failure unless the caller checks the result.
  EXPECT_TRUE(m_started) << "the engine did not start";
  return m_started;
}

void EngineDeviceTest::ResetEngineTables() {
  ResetRenderSettings();
  ResetRendererState();
  ResetEngineStateTables();
  RenderHooks hooks;
  hooks.probeVideoLevel = [] { return uint64_t{2000000000}; };
  SetRenderHooks(hooks);
}

void EngineDeviceTest::ClearEngineTables() {
  SetRenderHooks({});
  ResetRenderSettings();
  ResetRendererState();
  ResetEngineStateTables();
}

bool EngineDeviceTest::StartWithEngineTables(int width, int height, int shadowMapSize) {
  os::SetAppFolderForTesting(testsupport::SampleDataPath().parent_path());
  SetRenderSize(width, height);
  SetBackBufferSize(width, height);
  ResetEngineTables();
  // Set after the table reset, so that the reset cannot undo the requested size.
  if (shadowMapSize != 0) {
    SetShadowMapWidth(shadowMapSize);
    SetShadowMapHeight(shadowMapSize);
  }
  SetEnginePhysicsFlag(0);
  if (!Start()) return false;
  if (!AllocEffectBuffers(1)) {
    ADD_FAILURE() << "the effect buffers were not made";
    return false;
  }
  // Without this the window would still report the 40 x 30 client size it was built with.
  m_main.Resize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  SetViewRenderCallback(0, &m_main, nullptr);
  return true;
}

void EngineDeviceTest::TearDown() {
  // There is no device when a test never started the engine or the start failed.
  if (GetD3DDevice()) {
    GetD3DDevice()->SetCooperativeLevelForTesting(gfx::CooperativeLevel::Ok);
    GetD3DDevice()->SetVideoMemoryBudgetForTesting(0);
    GetD3DDevice()->FailAllocationsForTesting(0, 0);
  }
  // Buffers and skin meshes are released before the engine itself is shut down.
  FreeEffectBuffers();
  for (int slot = 0; slot < kMeshSlotTableSize; ++slot) FreeSkinMeshSlot(slot);
  ShutdownEngine();
  ResetViewSlots();
  SetDeviceCapsForTesting(nullptr);
  ClearQuitRequest();
}

}  // namespace devicetest
