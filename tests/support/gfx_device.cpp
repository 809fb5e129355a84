/*
 * Creates a device without a window and moves pixels in and out of it for rendering tests. The
 * constructor only asks for the device, so Ok() has to be checked before the other methods, which
 * use m_device unchecked. Pictures go up through MakeTexture, and come back through ReadTarget,
 * which hands the current target to Read.
 */
#include "tests/support/gfx_device.h"

#include <cstring>

namespace testsupport {

HeadlessDevice::HeadlessDevice(uint32_t width, uint32_t height, bool autoDepth) {
  gfx::PresentParameters p;
  p.backBufferWidth = width;
  p.backBufferHeight = height;
  p.backBufferFormat = gfx::fmt::kX8R8G8B8;
  p.enableAutoDepthStencil = autoDepth;
  p.autoDepthStencilFormat = gfx::fmt::kD24X8;
  gfx::CreateDevice(p, nullptr, m_device.Out());
}

gfx::Image HeadlessDevice::ReadTarget() const {
  gfx::Ref<gfx::Surface> rt;
  // Without a target 0 to read, the caller gets a default image.
  if (gfx::Failed(m_device->GetRenderTarget(0, rt.Out()))) return {};
  return Read(rt.Get());
}

gfx::Image HeadlessDevice::Read(gfx::Surface* surface) const {
  gfx::Image image;
  m_device->ReadSurface(surface, &image);
  return image;
}

gfx::Ref<gfx::Texture> HeadlessDevice::MakeTexture(const gfx::Image& image) const {
  gfx::Ref<gfx::Texture> t;
  if (gfx::Failed(m_device->CreateTexture(image.width, image.height, 1, 0, gfx::fmt::kA8R8G8B8, gfx::pool::kManaged,
                                          t.Out())))
    return {};
  gfx::LockedRect lr;
  if (gfx::Failed(t->LockRect(0, &lr, nullptr, 0))) return {};
  // Copied row by row because the texture's pitch may exceed the image's row: 3 pixels take 12
  // bytes, while the next row starts lr.pitch bytes on.
  for (uint32_t y = 0; y < image.height; ++y)
    std::memcpy(static_cast<uint8_t*>(lr.bits) + static_cast<size_t>(y) * lr.pitch, image.Row(y), image.width * 4);
  t->UnlockRect(0);
  return t;
}

gfx::Ref<gfx::Texture> HeadlessDevice::MakeRenderTexture(uint32_t width, uint32_t height, gfx::Ref<gfx::Surface>* level0,
                                                         uint32_t format) const {
  gfx::Ref<gfx::Texture> t;
  if (gfx::Failed(m_device->CreateTexture(width, height, 1, gfx::usage::kRenderTarget, format, gfx::pool::kDefault,
                                          t.Out())))
    return {};
  // level0 may be null when the caller wants only the texture.
  if (level0) t->GetSurfaceLevel(0, level0->Out());
  return t;
}

}  // namespace testsupport
