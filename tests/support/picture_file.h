#pragma once
// A picture file (PNG, BMP, ...) read back through a texture of its own size
// into an image, for golden-picture tests. Header-only: the tests that use it
// link the d3dx layer, which the support library itself does not.
#include <filesystem>

#include "platform/d3dx/texture_io.h"
#include "platform/gfx/device.h"
#include "platform/gfx/image.h"

namespace testsupport {

// False when the file cannot be read.
inline bool LoadPictureFile(gfx::Device* device, const std::filesystem::path& path, gfx::Image* out) {
  gfx::Texture* texture = nullptr;
  d3dx::ImageInfo info{};
  if (d3dx::Failed(d3dx::CreateTextureFromFileEx(device, path.string().c_str(), d3dx::DEFAULT_NONPOW2,
                                                 d3dx::DEFAULT_NONPOW2, 1, 0, gfx::fmt::kA8R8G8B8,
                                                 gfx::pool::kManaged, 0, 0, 0, &info, &texture)))
    return false;
  gfx::Surface* level = nullptr;
  texture->GetSurfaceLevel(0, &level);
  const bool read = level && !gfx::Failed(device->ReadSurface(level, out));
  if (level) level->Release();
  texture->Release();
  return read;
}

}  // namespace testsupport
