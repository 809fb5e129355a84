#include "engine/runtime/window_frame.h"

#include "engine/graphics/device_holder.h"
#include "engine/graphics/render_states.h"
#include "engine/graphics/screen_targets.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/sprite_overlay.h"
#include "engine/runtime/engine_tick.h"
#include "platform/gfx/device.h"

void UpdateFade(int view, int first, int end, int character, const int32_t gaze[kWindowFrameGazeCount]) {
  gfx::Device* device = CD3DDeviceHolder::GetDevice();
  gfx::Surface* backBuffer = GetCurrentViewBackBuffer();
  if (!device || !backBuffer) return;
  ScreenTargets& st = GetScreenTargets();
  RenderTexture& main = st.targets[MAIN_FRAME_MAIN];

  device->BeginScene();
  RenderFrame({main.texture, main.surface}, view, first, end, character, gaze);
  device->SetRenderTarget(0, backBuffer);
  device->SetDepthStencilSurface(st.lpRenderZ);
  DisableDepth();
  ClearShaders();
  SetPointFilter();
  if (main.surface) CD3DDeviceHolder::StretchRect(main.surface, nullptr, backBuffer, nullptr, gfx::filter::kPoint);
  DrawSpritesOnto(backBuffer);
  device->EndScene();
}

void UpdateFadeUniform(int view, int first, int end, int character, int32_t value) {
  int32_t gaze[kWindowFrameGazeCount];
  for (int32_t& g : gaze) g = value;
  UpdateFade(view, first, end, character, gaze);
}
