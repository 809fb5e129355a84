/*
 * Reads a surface's pixels through its device and returns them as a picture scaled to the size
 * asked for, without keeping the aspect ratio.
 */
#include "platform/ui/surface_bitmap.h"

#include "platform/gfx/device.h"
#include "platform/gfx/image.h"
#include "platform/gfx/surface.h"

namespace ui {

QImage SurfaceToBitmap(int width, int height, gfx::Surface* surface) {
  if (!surface) return {};
  gfx::Image pixels;
  gfx::Device* device = surface->GetDevice();
  const bool read = device && gfx::Succeeded(device->ReadSurface(surface, &pixels)) && !pixels.Empty();
  // Released before the checks below, so a failed read or a bad size still uses up the caller's
  // reference.
  surface->Release();
  if (!read || width <= 0 || height <= 0) return {};
  const QImage whole(pixels.bgra.data(), static_cast<int>(pixels.width), static_cast<int>(pixels.height),
                     static_cast<int>(pixels.width * 4), QImage::Format_RGB32);
  // The scaled copy owns its pixels; the view of pixels ends here.
  return whole.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_RGB32);
}

}  // namespace ui
