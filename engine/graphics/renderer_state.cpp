/*
 * Stores the switches and callbacks that steer a frame, all in one g_state that other modules read
 * and write through plain setters and getters. Two functions do more: SetDepthMake also passes its
 * flag to the main effect, and MarkFrameStep calls the observer.
 */
#include "engine/graphics/renderer_state.h"

#include "engine/graphics/main_effect.h"

namespace {

// The initialisers are the start values that ResetRendererState restores, so a new field needs one
// too.
struct RendererState {
  uint8_t clear[4] = {255, 0, 0, 0};  // A, R, G, B
  FrameHook hook = nullptr;
  bool stageFirst = false;
  bool editorFrame = false;
  bool stageCharMap = true;
  bool fadeLayer = false;
  bool depthMake = false;
  bool hdrObjectPass = false;
  bool depthOfFieldPass = false;
  FrameStepObserver observer = nullptr;
};

RendererState g_state;

}  // namespace

void SetClearColor(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
  g_state.clear[0] = alpha;
  g_state.clear[1] = red;
  g_state.clear[2] = green;
  g_state.clear[3] = blue;
}

uint32_t GetClearColor() {
  const uint8_t* c = g_state.clear;
  // The bytes are widened first, because 255 << 24 does not fit a signed int. The start values
  // 255, 0, 0, 0 give 0xFF000000.
  return (static_cast<uint32_t>(c[0]) << 24) | (static_cast<uint32_t>(c[1]) << 16) |
         (static_cast<uint32_t>(c[2]) << 8) | c[3];
}

void SetFrameHook(FrameHook hook) { g_state.hook = hook; }
FrameHook GetFrameHook() { return g_state.hook; }

void SetStageFirst(bool on) { g_state.stageFirst = on; }
bool IsStageFirst() { return g_state.stageFirst; }
void SetStageCharMap(bool on) { g_state.stageCharMap = on; }
bool IsStageCharMapEnabled() { return g_state.stageCharMap; }

void SetFadeLayerFlag(bool on) { g_state.fadeLayer = on; }
bool GetFadeLayerFlag() { return g_state.fadeLayer; }

void SetDepthMake(bool on) {
  g_state.depthMake = on;
  // The shader side reads its own copy, so changing g_state.depthMake directly would leave the two
  // out of step.
  MainEffect::SetInt(kFxDepthFLGmake, on ? 1 : 0);
}
bool GetDepthMakeFlag() { return g_state.depthMake; }

void SetHdrObjectPassFlag(bool on) { g_state.hdrObjectPass = on; }
bool GetHdrObjectPassFlag() { return g_state.hdrObjectPass; }
void SetDepthOfFieldPassFlag(bool on) { g_state.depthOfFieldPass = on; }
bool GetDepthOfFieldPassFlag() { return g_state.depthOfFieldPass; }

void SetFrameStepObserver(FrameStepObserver observer) { g_state.observer = observer; }

void MarkFrameStep(const char* step) {
  if (g_state.observer) g_state.observer(step);
}

void SetEditorFrameMode(bool on) { g_state.editorFrame = on; }
bool IsEditorFrameMode() { return g_state.editorFrame; }

void ResetRendererState() { g_state = RendererState{}; }
