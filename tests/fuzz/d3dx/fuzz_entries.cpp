#include "tests/fuzz/d3dx/fuzz_entries.h"

#include <string>

#include "platform/d3dx/effect_format.h"
#include "platform/d3dx/texture_io.h"
#include "platform/gfx/device.h"
#include "platform/gfx/texture.h"

namespace {

// One headless device for the whole run; null when none can be made, and
// then the texture entry has nothing to do.
gfx::Device* Device() {
  static gfx::Ref<gfx::Device> device = [] {
    gfx::PresentParameters p;
    p.backBufferWidth = 16;
    p.backBufferHeight = 16;
    p.backBufferFormat = gfx::fmt::kX8R8G8B8;
    gfx::Ref<gfx::Device> d;
    gfx::CreateDevice(p, nullptr, d.Out());
    return d;
  }();
  return device.Get();
}

}  // namespace

void FuzzTextureFile(const uint8_t* data, size_t size) {
  gfx::Device* device = Device();
  if (!device) return;
  // As the engine asks: the file's own size with a full chain, and rescaled
  // to a small square with a colour key.
  const struct {
    uint32_t width, height, mips, colorKey;
  } asks[] = {{d3dx::DEFAULT, d3dx::DEFAULT, 0, 0}, {8, 8, 1, 0xFF000000u}};
  for (const auto& a : asks) {
    d3dx::ImageInfo info{};
    gfx::Texture* texture = nullptr;
    if (d3dx::Succeeded(d3dx::CreateTextureFromFileInMemoryEx(device, data, uint32_t(size), a.width, a.height, a.mips,
                                                              0, 0, gfx::pool::kManaged, d3dx::DEFAULT, d3dx::DEFAULT,
                                                              a.colorKey, &info, &texture))) {
      texture->Release();
    }
  }
}

void FuzzEffectText(const uint8_t* data, size_t size) {
  d3dx::EffectDesc desc;
  std::string error;
  d3dx::ParseEffectText(reinterpret_cast<const char*>(data), size, &desc, &error);
}
