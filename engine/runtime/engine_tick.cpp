// The engine tick: frame pacing, input, and rendering the window slots, with the
// device-loss protocol bracketed by the slots' lost and restore callbacks.
#include "engine/runtime/engine_tick.h"

#include "engine/graphics/device.h"
#include "engine/runtime/device_loss.h"
#include "engine/graphics/input.h"
#include "engine/util/job_pile.h"
#include "engine/graphics/view_slots.h"
#include "engine/util/frame_timer.h"
#include "platform/d3dx/texture_io.h"
#include "platform/gfx/device.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/swap_chain.h"

namespace {

gfx::Surface* g_currentBackBuffer = nullptr;

void CallLost(int slot) {
  if (const ViewSlot* s = GetViewSlot(slot); s && s->lost) s->lost();
}

void CallRestore(int slot) {
  if (const ViewSlot* s = GetViewSlot(slot); s && s->restore) s->restore();
}

// Lost callbacks of every slot, the loss check, restore callbacks of every slot.
void RunLossProtocolForAllSlots() {
  for (int slot = 0; slot < kViewSlotCount; ++slot) CallLost(slot);
  CheckDeviceLost();
  for (int slot = 0; slot < kViewSlotCount; ++slot) CallRestore(slot);
}

// The same for one slot.
void RunLossProtocolForSlot(int slot) {
  CallLost(slot);
  CheckDeviceLost();
  CallRestore(slot);
}

bool Drawable(const ViewSlot& s, bool needActive) {
  return s.swapChain && s.render && (!needActive || s.active == 1);
}

// Makes the slot's back buffer render target 0 and runs its render callback with
// it as the current view back buffer. The surface is returned for the caller to
// present or save and release; null when the tick has to stop.
gfx::Surface* RenderSlotToBackBuffer(const ViewSlot& s) {
  gfx::Surface* back = nullptr;
  if (gfx::Failed(s.swapChain->GetBackBuffer(0, &back))) return nullptr;
  if (gfx::Failed(GetD3DDevice()->SetRenderTarget(0, back))) {
    back->Release();
    return nullptr;
  }
  g_currentBackBuffer = back;
  s.render();
  return back;
}

enum class SlotOutcome { Presented, Stopped, PresentFailed };

// Renders and presents one drawable slot with the job pile paused around Present.
SlotOutcome RenderAndPresent(const ViewSlot& s) {
  gfx::Surface* back = RenderSlotToBackBuffer(s);
  if (!back) return SlotOutcome::Stopped;
  PauseJobPile();
  const gfx::Result r = s.swapChain->Present(nullptr, nullptr, s.window, nullptr, 0);
  back->Release();
  g_currentBackBuffer = nullptr;
  ResumeJobPile();
  return gfx::Failed(r) ? SlotOutcome::PresentFailed : SlotOutcome::Presented;
}

}  // namespace

gfx::Surface* GetCurrentViewBackBuffer() { return g_currentBackBuffer; }

void RunEngineTick(int render) {
  WaitNextFrame();
  PollMouse();
  PollKeyboard();
  if (render) RenderAllViews();
}

void RenderAllViews() {
  if (!GetD3DDevice()) return;
  if (!GetViewSwapChain(0)) RunLossProtocolForAllSlots();
  for (int slot = 0; slot < kViewSlotCount; ++slot) {
    const ViewSlot& s = *GetViewSlot(slot);
    if (!Drawable(s, true)) continue;
    const SlotOutcome outcome = RenderAndPresent(s);
    if (outcome == SlotOutcome::Stopped) return;
    if (outcome == SlotOutcome::PresentFailed) {
      RunLossProtocolForAllSlots();
      return;
    }
  }
}

void RenderView(int slot) {
  const ViewSlot* s = GetViewSlot(slot);
  if (!s || !GetD3DDevice()) return;
  if (!s->swapChain) RunLossProtocolForSlot(slot);
  if (!Drawable(*s, true)) return;
  if (RenderAndPresent(*s) == SlotOutcome::PresentFailed) RunLossProtocolForAllSlots();
}

int SaveViewToFile(const char* path, int slot, uint32_t format) {
  const ViewSlot* s = GetViewSlot(slot);
  if (!s || !GetD3DDevice()) return 0;
  if (!GetViewSwapChain(0)) RunLossProtocolForSlot(slot);
  if (!Drawable(*s, false)) return 0;
  gfx::Surface* back = RenderSlotToBackBuffer(*s);
  if (!back) return 0;
  // A file that could not be written is a failure: callers (face thumbnails,
  // movie frames) would otherwise go on without the image.
  const bool saved = d3dx::Succeeded(
      d3dx::SaveSurfaceToFile(path, static_cast<d3dx::ImageFileFormat>(format), back, nullptr, nullptr));
  back->Release();
  g_currentBackBuffer = nullptr;
  return saved ? 1 : 0;
}
