// A started engine on a headless device for the device, tick and loss tests:
// a sink window for every slot, recording render and callback events, an
// application folder holding the effect files, and a scripted message box.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/device.h"
#include "engine/runtime/engine_startup.h"
#include "engine/graphics/view_slots.h"
#include "platform/gfx/image.h"
#include "platform/gfx/present_target.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace devicetest {

// A window that keeps what was presented to it.
class SinkWindow : public gfx::PresentTarget {
 public:
  SinkWindow(uint32_t w = 40, uint32_t h = 30) : m_w(w), m_h(h) {}
  void ShowFrame(const gfx::Image& frame) override;
  uint32_t ClientWidth() const override { return m_w; }
  uint32_t ClientHeight() const override { return m_h; }
  // The client size the next frames are made for (the projection's aspect).
  void Resize(uint32_t w, uint32_t h) {
    m_w = w;
    m_h = h;
  }

  int frames = 0;
  gfx::Image last;
  bool pileWasPaused = false;  // the job pile's state while the last frame was shown

 private:
  uint32_t m_w, m_h;
};

// Events of the registered callbacks, e.g. "render1", "lost0", "restore3".
std::vector<std::string>& Events();
// Colour each slot's render callback clears its back buffer to.
extern gfx::Color32 g_slotColour[kViewSlotCount];
// Whether the last render callback drew into the current view back buffer.
extern bool g_renderedIntoCurrentBackBuffer;

// Registers render, restore and lost callbacks for slot with window.
void RegisterRecordingSlot(int slot, ViewWindow window);

class EngineDeviceTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 64, kHeight = 48;

  void SetUp() override;
  void TearDown() override;
  // Writes the effect files below the application folder (SetUp does).
  void WriteEffectFiles();
  // Starts the engine; false (with a failure) when it did not start.
  bool Start();
  // The render settings, the renderer's state and the engine's tables at
  // their start values, with render hooks whose video memory probe reports
  // plenty.
  void ResetEngineTables();
  // The render hooks removed and the tables of ResetEngineTables back at
  // their start values (before TearDown).
  void ClearEngineTables();
  // The engine started on the sample content's folder at a render and back
  // buffer size of width x height, its tables reset (ResetEngineTables), bone
  // physics off, effect buffers made and view slot 0 presenting into m_main
  // at that size; shadowMapSize, unless 0, sets the shadow maps' size. False
  // (with a failure) when the engine or its effect buffers did not start.
  bool StartWithEngineTables(int width, int height, int shadowMapSize = 0);

  testsupport::TempDir m_app;
  testsupport::MessageBoxScript m_boxes;
  SinkWindow m_main{40, 30};
  SinkWindow m_windows[kViewSlotCount];
  bool m_started = false;
};

}  // namespace devicetest
