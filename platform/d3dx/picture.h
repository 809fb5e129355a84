#pragma once
// A picture decoded from an image file, before it becomes a texture.
#include <cstdint>
#include <vector>

namespace d3dx {

// 0xAARRGGBB words, top row first, width * height of them.
struct Picture {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint32_t> argb;
};

}  // namespace d3dx
