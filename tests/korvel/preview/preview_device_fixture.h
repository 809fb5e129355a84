#pragma once
// A started engine with the preview of window slot 0 drawing into the test's
// window, for the tests that render the program's preview frame on the real
// engine; TearDown puts the preview, its render state and the engine's tables
// back as they were.
#include <gtest/gtest.h>

#include "engine/graphics/device.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/view_frame_timer.h"
#include "korvel/preview/preview_frame.h"
#include "korvel/scene/render_state.h"
#include "platform/gfx/image.h"
#include "platform/gfx/swap_chain.h"
#include "tests/engine/graphics/device/engine_device_fixture.h"

namespace korvel::testing {

class PreviewDeviceTest : public devicetest::EngineDeviceTest {
 protected:
  // The engine started at width x height with its tables at their start
  // values (StartWithEngineTables, shadowMapSize as there) and the preview's
  // render state reset, and the preview window made in slot 0. False (with a
  // failure) when any of it did not start.
  bool OpenPreviewDevice(int width, int height, int shadowMapSize = 0) {
    ResetRenderState();
    if (!StartWithEngineTables(width, height, shadowMapSize)) return false;
    const int made = InitPreviewWindow(0);
    EXPECT_EQ(made, 1) << "the preview window was not made";
    return made == 1;
  }
  void TearDown() override {
    LostPreviewWindow();
    SetFixedTimeStep(0.0);
    ResetRenderState();
    ClearEngineTables();
    EngineDeviceTest::TearDown();
  }
  // The picture in slot 0's back buffer, where the preview frame draws.
  static gfx::Image PreviewBackBuffer() {
    gfx::Surface* back = nullptr;
    gfx::Image image;
    EXPECT_FALSE(gfx::Failed(GetViewSwapChain(0)->GetBackBuffer(0, &back)));
    if (!back) return image;
    GetD3DDevice()->ReadSurface(back, &image);
    back->Release();
    return image;
  }
};

}  // namespace korvel::testing
