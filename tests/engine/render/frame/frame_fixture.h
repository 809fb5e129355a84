// A started engine for the frame renderer's tests: render settings, renderer
// state and engine tables at their start values, every character layer made,
// plenty of video memory, and helpers to render a frame into MAIN_FRAME_MAIN
// and read pictures back.
#pragma once

#include <gtest/gtest.h>

#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/render/frame_renderer.h"
#include "engine/graphics/render_hooks.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/screen_targets.h"
#include "platform/gfx/device.h"
#include "tests/engine/graphics/device/engine_device_fixture.h"

namespace frametest {

class FrameEngineTest : public devicetest::EngineDeviceTest {
 protected:
  void SetUp() override {
    EngineDeviceTest::SetUp();
    ResetEngineTables();
    for (auto& skip : CharacterBufferSkip) skip = 0;
  }
  void TearDown() override {
    ClearEngineTables();
    EngineDeviceTest::TearDown();
  }
  static gfx::Device* D() { return GetD3DDevice(); }
  static FrameOutput Output() {
    RenderTexture& t = GetScreenTargets().targets[MAIN_FRAME_MAIN];
    return {t.texture, t.surface};
  }
  static gfx::Image Read(gfx::Surface* s) {
    gfx::Image image;
    EXPECT_EQ(D()->ReadSurface(s, &image), gfx::Result::Ok);
    return image;
  }
  // One frame of the instance slots 0..254 in view 0 into the output.
  static void Render() {
    static constexpr int32_t kNoGaze[3] = {0, 0, 0};
    D()->BeginScene();
    RenderFrame(Output(), 0, 0, 255, -1, kNoGaze);
    D()->EndScene();
  }
};

}  // namespace frametest
