#include "engine/runtime/window_frame.h"

#include "engine/graphics/device_holder.h"
#include "engine/graphics/render_states.h"
#include "engine/graphics/screen_targets.h"
#include "engine/render/changed_area.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/sprite_overlay.h"
#include "engine/runtime/engine_tick.h"
#include "engine/scene/sprites.h"
#include "platform/gfx/device.h"

namespace {

// What the window frame last left in a back buffer: the picture copied from
// the main target and the sprites over it. While the back buffer holds just
// that and the sprites are the same, a picture that changed only inside its
// area is copied and overlaid there alone.
struct LastOverlay {
  bool valid = false;
  uint64_t backSerial = 0, backVersion = 0, mainSerial = 0, sprites = 0;
};

LastOverlay g_overlay;

}  // namespace

void UpdateFade(int view, int first, int end, int character, const int32_t gaze[kWindowFrameGazeCount]) {
  gfx::Device* device = CD3DDeviceHolder::GetDevice();
  gfx::Surface* backBuffer = GetCurrentViewBackBuffer();
  if (!device || !backBuffer) return;
  ScreenTargets& st = GetScreenTargets();
  RenderTexture& main = st.targets[MAIN_FRAME_MAIN];

  device->BeginScene();
  RenderFrame({main.texture, main.surface}, view, first, end, character, gaze);
  const ChangedArea area = LastChangedArea();
  const uint64_t sprites = OverlaySpritesFingerprint(backBuffer);
  const bool inside = area.partial && main.surface && g_overlay.valid &&
                      g_overlay.backSerial == backBuffer->Serial() &&
                      g_overlay.backVersion == backBuffer->ContentVersion() &&
                      g_overlay.mainSerial == main.surface->Serial() && g_overlay.sprites == sprites &&
                      main.surface->Width() == backBuffer->Width() && main.surface->Height() == backBuffer->Height();
  const gfx::Rect* rect = inside ? &area.output : nullptr;
  device->SetRenderTarget(0, backBuffer);
  device->SetDepthStencilSurface(st.lpRenderZ);
  DisableDepth();
  ClearShaders();
  SetPointFilter();
  if (main.surface) CD3DDeviceHolder::StretchRect(main.surface, rect, backBuffer, rect, gfx::filter::kPoint);
  DrawSpritesOnto(backBuffer, rect);
  g_overlay = {main.surface != nullptr, backBuffer->Serial(), backBuffer->ContentVersion(),
               main.surface ? main.surface->Serial() : 0, sprites};
  device->EndScene();
}

void UpdateFadeUniform(int view, int first, int end, int character, int32_t value) {
  int32_t gaze[kWindowFrameGazeCount];
  for (int32_t& g : gaze) g = value;
  UpdateFade(view, first, end, character, gaze);
}
