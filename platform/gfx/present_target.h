#pragma once
// A window as the device sees it: something that shows the frames presented to
// it and knows its client size. The Qt window host implements it; tests can too.
#include <cstdint>

#include "platform/gfx/image.h"

namespace gfx {

class PresentTarget {
 public:
  virtual ~PresentTarget() = default;
  // Shows a presented frame (top row first). Called on the thread that presents.
  virtual void ShowFrame(const Image& frame) = 0;
  // Size of the client area in pixels; a swap chain of size 0 x 0 takes it.
  virtual uint32_t ClientWidth() const = 0;
  virtual uint32_t ClientHeight() const = 0;
};

}  // namespace gfx
