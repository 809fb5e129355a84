/*
 * Holds one table of view slots, each with a window, callbacks, size and swap chain.
 * CreateViewSwapChain remembers the device and shared chain parameters, takes the device's own
 * chain for slot 0 and creates further chains for the rest; RecreateViewSwapChains repeats this
 * from the remembered values. Since creation wipes the callbacks, they have to be set after it,
 * while sizes have to be set before it to count. Slot numbers outside the table are ignored or
 * give 0 or null.
 */
#include "engine/graphics/view_slots.h"

#include "engine/graphics/engine_message.h"
#include "engine/graphics/render_texture.h"
#include "platform/gfx/adapter.h"
#include "platform/os/message_box.h"

namespace {

constexpr uint8_t kStartActive[kViewSlotCount] = {1, 1, 1, 0};
constexpr int kStartSize[kViewSlotCount][2] = {{1920, 1080}, {720, 406}, {720, 406}, {0, 0}};

struct ViewTable {
  ViewTable() { Reset(); }
  void Reset() {
    for (int i = 0; i < kViewSlotCount; ++i) {
      slots[i] = ViewSlot{};
      slots[i].active = kStartActive[i];
      slots[i].width = kStartSize[i][0];
      slots[i].height = kStartSize[i][1];
    }
  }
  ViewSlot slots[kViewSlotCount];
  // A plain pointer without a reference; ResetViewSlots clears it, after which
  // RecreateViewSwapChains does nothing.
  gfx::Device* device = nullptr;
  gfx::PresentParameters chainParams;
};

ViewTable& Views() {
  // Built on first use, so the starting sizes are in place for the earliest caller.
  static ViewTable table;
  return table;
}

ViewSlot* Slot(int slot) { return slot >= 0 && slot < kViewSlotCount ? &Views().slots[slot] : nullptr; }

gfx::Result CreateAdditionalChain(int slot) {
  ViewTable& v = Views();
  // Works on a copy, because each slot puts in its own size and Direct3D may write to the
  // parameters it is given.
  gfx::PresentParameters p = v.chainParams;
  // A negative size becomes 0; cast directly, -1 would turn into 4294967295.
  p.backBufferWidth = static_cast<uint32_t>(std::max(v.slots[slot].width, 0));
  p.backBufferHeight = static_cast<uint32_t>(std::max(v.slots[slot].height, 0));
  return v.device->CreateAdditionalSwapChain(&p, &v.slots[slot].swapChain);
}

}  // namespace

void SetViewCallbacks(int slot, ViewWindow window, ViewCallback render, ViewCallback restore, ViewCallback lost) {
  if (ViewSlot* s = Slot(slot)) {
    s->window = window;
    s->render = render;
    s->restore = restore;
    s->lost = lost;
  }
}

void SetViewRenderCallback(int slot, ViewWindow window, ViewCallback render) {
  // Passes null for restore and lost, so callbacks set earlier for those are removed.
  SetViewCallbacks(slot, window, render, nullptr, nullptr);
}

void SetViewActive(int slot, uint8_t active) {
  if (ViewSlot* s = Slot(slot)) s->active = active;
}

uint8_t IsViewActive(int slot) {
  const ViewSlot* s = Slot(slot);
  return s ? s->active : 0;
}

gfx::SwapChain* GetViewSwapChain(int slot) {
  const ViewSlot* s = Slot(slot);
  return s ? s->swapChain : nullptr;
}

ViewWindow GetViewWindow(int slot) {
  const ViewSlot* s = Slot(slot);
  return s ? s->window : nullptr;
}

// Only records the size. An existing chain keeps its old one until CreateViewSwapChain or
// RecreateViewSwapChains runs.
void SetViewSize(int slot, int width, int height) {
  if (ViewSlot* s = Slot(slot)) {
    s->width = width;
    s->height = height;
  }
}

void ClearViewCallbacks(int slot) {
  if (ViewSlot* s = Slot(slot)) {
    s->window = nullptr;
    s->render = nullptr;
    s->restore = nullptr;
  }
}

void ReleaseView(int slot) {
  ClearViewCallbacks(slot);
  if (ViewSlot* s = Slot(slot)) ReleaseAndClear(s->swapChain);
}

const ViewSlot* GetViewSlot(int slot) { return Slot(slot); }

int CreateViewSwapChain(gfx::Device* device) {
  ViewTable& v = Views();
  gfx::DisplayMode mode;
  gfx::GetAdapterDisplayMode(&mode);
  gfx::PresentParameters& p = v.chainParams;
  p = gfx::PresentParameters{};
  p.backBufferFormat = mode.format;
  p.multiSampleType = GetPresentParameters().multiSampleType;
  p.windowed = true;
  p.enableAutoDepthStencil = true;
  p.autoDepthStencilFormat = gfx::fmt::kD24X8;
  p.flags = gfx::present::kFlagLockableBackBuffer;
  p.presentationInterval = gfx::present::kIntervalDefault;

  for (ViewSlot& s : v.slots) {
    ReleaseAndClear(s.swapChain);
    s.window = nullptr;
    s.render = s.restore = s.lost = nullptr;
  }
  v.device = device;
  // By now the old chains are gone even for a null device, and the null is stored.
  if (!device) return -1;
  gfx::Result r = device->GetSwapChain(0, &v.slots[0].swapChain);
  // Stops at the first failure, so later slots stay without a chain, and a failure for slot 0
  // skips the loop without a message.
  for (int slot = 1; slot < kViewSlotCount && gfx::Succeeded(r); ++slot) {
    v.slots[slot].active = 1;
    r = CreateAdditionalChain(slot);
    if (gfx::Failed(r))
      ShowEngineMessage("Swap Chainの取得に失敗しました", "CreateAdditionalSwpChn", os::MB_ICONERROR);
  }
  return static_cast<int>(r);
}

// Direct3D 9 refuses a device reset while additional chains exist, so this has to come before one.
// Callbacks, sizes and active marks survive.
void ReleaseViewSwapChains() {
  for (ViewSlot& s : Views().slots) ReleaseAndClear(s.swapChain);
}

void RecreateViewSwapChains() {
  ViewTable& v = Views();
  if (!v.device) return;
  ReleaseViewSwapChains();
  v.device->GetSwapChain(0, &v.slots[0].swapChain);
  for (int slot = 1; slot < kViewSlotCount; ++slot) CreateAdditionalChain(slot);
}

void ResetViewSlots() {
  // Has to come first: Reset overwrites each slot, and a chain pointer still in it would be lost
  // unreleased.
  ReleaseViewSwapChains();
  Views().Reset();
  Views().device = nullptr;
}
