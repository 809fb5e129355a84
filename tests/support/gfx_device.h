#pragma once
// A headless gfx device for rendering tests: made on the EGL surfaceless context
// with an implicit chain of the given size, plus helpers to read what was drawn.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/gfx/device.h"
#include "platform/gfx/image.h"
#include "platform/gfx/resource.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"

namespace testsupport {

class HeadlessDevice {
 public:
  // A device whose back buffer is width x height X8R8G8B8, with a D24X8 auto depth
  // surface when autoDepth; Ok() tells whether it was made.
  HeadlessDevice(uint32_t width = 64, uint32_t height = 64, bool autoDepth = true);
  bool Ok() const { return static_cast<bool>(m_device); }
  gfx::Device* operator->() const { return m_device.Get(); }
  gfx::Device* Get() const { return m_device.Get(); }

  // The current render target 0 read back, top row first.
  gfx::Image ReadTarget() const;
  // A surface read back (any 32-bit colour surface).
  gfx::Image Read(gfx::Surface* surface) const;
  // A texture of the image's size and pixels (A8R8G8B8, managed pool).
  gfx::Ref<gfx::Texture> MakeTexture(const gfx::Image& image) const;
  // A render-target texture and its level 0.
  gfx::Ref<gfx::Texture> MakeRenderTexture(uint32_t width, uint32_t height, gfx::Ref<gfx::Surface>* level0,
                                           uint32_t format = 21) const;

 private:
  gfx::Ref<gfx::Device> m_device;
};

// A gtest fixture that owns a 64 x 64 headless device; the test fails at once when
// none can be made.
class GfxTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_device.Ok()) << "no headless gfx device (EGL surfaceless / GL 4.5)"; }
  HeadlessDevice m_device;
};

}  // namespace testsupport
