// The four window render slots through which the editor windows receive frames.
//
// A slot is drawn by the tick only when it has a swap chain and a render callback
// and its active byte is exactly 1. Slot numbers outside 0..3 are ignored by the
// setters and give null / 0 from the getters.
#pragma once

#include <cstdint>

#include "engine/graphics/device.h"
#include "platform/gfx/swap_chain.h"

using ViewCallback = void (*)();

struct ViewSlot {
  ViewWindow window = nullptr;
  ViewCallback render = nullptr;
  ViewCallback restore = nullptr;  // after a device reset
  ViewCallback lost = nullptr;     // before a device reset
  uint8_t active = 0;
  gfx::SwapChain* swapChain = nullptr;
  int width = 0, height = 0;       // additional chain size (0 x 0 = the window's client size)
};

void SetViewCallbacks(int slot, ViewWindow window, ViewCallback render, ViewCallback restore, ViewCallback lost);
void SetViewRenderCallback(int slot, ViewWindow window, ViewCallback render);
void SetViewActive(int slot, uint8_t active);
uint8_t IsViewActive(int slot);
gfx::SwapChain* GetViewSwapChain(int slot);
ViewWindow GetViewWindow(int slot);
void SetViewSize(int slot, int width, int height);
// Clears the window, render and restore callbacks of the slot.
void ClearViewCallbacks(int slot);
// ClearViewCallbacks and release of the slot's chain.
void ReleaseView(int slot);
// The slot's record (null outside 0..3).
const ViewSlot* GetViewSlot(int slot);

// Slot 0 takes the device's implicit chain, slots 1..3 get additional chains at
// their sizes (and are set active). The result of the last call made: negative
// on a failure, after the message box.
int CreateViewSwapChain(gfx::Device* device);
// Releases and clears the chains of all four slots (before a reset).
void ReleaseViewSwapChains();
// The chains again after a reset; failures are not reported.
void RecreateViewSwapChains();

// Every slot back to its start values (windows, callbacks, chains cleared).
void ResetViewSlots();
