#pragma once
// A back buffer and where its frames go when presented: a window (PresentTarget)
// and, always, the swap chain's own "presented image" that tests and movie
// output read.
#include "platform/gfx/image.h"
#include "platform/gfx/resource.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/types.h"

namespace gfx {

class SwapChain : public Resource {
 public:
  // Shows the back buffer: copies it into the presented image and hands that to
  // windowOverride, else to the chain's window, else to nobody. Rectangles and
  // dirty regions are not supported: the whole frame is presented.
  Result Present(const Rect* sourceRect, const Rect* destRect, PresentTarget* windowOverride, const void* dirtyRegion,
                 uint32_t flags);
  // Gives back buffer 0 with a reference the caller releases.
  Result GetBackBuffer(uint32_t index, Surface** out);
  Result GetPresentParameters(PresentParameters* out) const;

  // The last presented frame (empty before the first Present), top row first.
  const Image& PresentedImage() const { return m_presented; }
  uint32_t PresentCount() const { return m_presentCount; }
  // Whether the back buffer still holds the last presented frame: nothing
  // has been drawn into it since that Present.
  bool PresentedIsCurrent() const;
  Surface* BackBuffer() const { return m_backBuffer; }

  static SwapChain* Create(Device* device, const PresentParameters& params, Result* result);

 private:
  SwapChain(Device* device, const PresentParameters& params) : Resource(device, pool::kDefault, 0), m_params(params) {}
  ~SwapChain() override;

  PresentParameters m_params;
  Surface* m_backBuffer = nullptr;
  Image m_presented;
  std::vector<uint8_t> m_spare;  // the frame before the presented one: the next read's buffer
  uint32_t m_presentCount = 0;
  uint64_t m_presentedVersion = 0;
};

}  // namespace gfx
