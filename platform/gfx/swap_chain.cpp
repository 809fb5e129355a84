/*
 * Builds a swap chain around a single 32-bit colour back buffer and presents it by reading its
 * pixels back to the CPU. Each successful present swaps the fresh frame into the presented image,
 * records the back buffer's content version and hands the image to a window if there is one.
 * Comparing that version later tells whether the back buffer has changed since.
 */
#include "platform/gfx/swap_chain.h"

#include "platform/gfx/device.h"
#include "platform/gfx/format.h"
#include "platform/gfx/present_target.h"
#include "platform/gfx/surface_io.h"

namespace gfx {

SwapChain* SwapChain::Create(Device* device, const PresentParameters& params, Result* result) {
  PresentParameters p = params;
  // Only the missing dimension comes from the window, so a given width is kept when just the
  // height is 0. Without a window a 0 remains and is rejected below.
  if ((p.backBufferWidth == 0 || p.backBufferHeight == 0) && p.deviceWindow) {
    if (p.backBufferWidth == 0) p.backBufferWidth = p.deviceWindow->ClientWidth();
    if (p.backBufferHeight == 0) p.backBufferHeight = p.deviceWindow->ClientHeight();
  }
  if (p.backBufferFormat == fmt::kUnknown) p.backBufferFormat = fmt::kX8R8G8B8;
  const FormatInfo* f = FindFormat(p.backBufferFormat);
  if (p.backBufferWidth == 0 || p.backBufferHeight == 0 || !f || f->depth || f->bytesPerPixel != 4 ||
      p.multiSampleType > msaa::kMaxType) {
    *result = Result::InvalidCall;
    return nullptr;
  }
  // Computed in 64 bits so that large sizes do not wrap. 1920 x 1080 with 4 samples reserves 4 *
  // 1920 * 1080 * 4 = 33177600 bytes; type 0 counts as one sample.
  const uint64_t bytes = uint64_t{4} * p.backBufferWidth * p.backBufferHeight * (p.multiSampleType ? p.multiSampleType : 1);
  if (!device->ReserveAllocation(bytes)) {
    *result = Result::OutOfVideoMemory;
    return nullptr;
  }
  SurfaceDesc d;
  d.format = p.backBufferFormat;
  d.usage = usage::kRenderTarget;
  d.pool = pool::kDefault;
  d.multiSampleType = p.multiSampleType;
  d.width = p.backBufferWidth;
  d.height = p.backBufferHeight;
  Surface* back = Surface::CreateStandalone(device, d, bytes);
  if (!back || !back->Valid()) {
    if (back) back->Release();
    *result = Result::OutOfVideoMemory;
    return nullptr;
  }
  SwapChain* chain = new SwapChain(device, p);
  chain->m_backBuffer = back;
  back->AttachTo(chain);
  *result = Result::Ok;
  return chain;
}

SwapChain::~SwapChain() {
  if (m_backBuffer) {
    // Detach first: the surface may be referenced elsewhere and must not keep a link to a
    // destroyed chain.
    m_backBuffer->AttachTo(nullptr);
    m_backBuffer->Release();
  }
}

Result SwapChain::GetBackBuffer(uint32_t index, Surface** out) {
  if (!out || index != 0) return Result::InvalidCall;
  *out = m_backBuffer;
  // The count raised is the chain's, not the surface's.
  AddRef();
  return Result::Ok;
}

bool SwapChain::PresentedIsCurrent() const {
  return m_presentCount > 0 && m_backBuffer && m_backBuffer->ContentVersion() == m_presentedVersion;
}

Result SwapChain::GetPresentParameters(PresentParameters* out) const {
  if (!out) return Result::InvalidCall;
  *out = m_params;
  return Result::Ok;
}

Result SwapChain::Present(const Rect*, const Rect*, PresentTarget* windowOverride, const void*, uint32_t) {
  Device* device = GetDevice();
  if (!device) return Result::InvalidCall;
  if (device->TestCooperativeLevel() != Result::Ok) return Result::DeviceLost;
  // Reports success without reading anything, so the presented image, its version and the count
  // stay unchanged.
  if (device->ArePixelsSuppressed()) return Result::Ok;
  // Read into the spare buffer, which keeps the size of the frames before it,
  // so that a frame neither allocates nor clears its pixels before the read;
  // the presented image stays as it was when the read fails.
  if (!ReadSurfacePixels(*m_backBuffer, m_spare)) return Result::Fail;
  // The two buffers trade places: the older frame's storage becomes the target of the next read.
  m_presented.bgra.swap(m_spare);
  m_presented.width = m_backBuffer->Width();
  m_presented.height = m_backBuffer->Height();
  m_presentedVersion = m_backBuffer->ContentVersion();
  ++m_presentCount;
  PresentTarget* target = windowOverride ? windowOverride : m_params.deviceWindow;
  if (target) target->ShowFrame(m_presented);
  return Result::Ok;
}

}  // namespace gfx
