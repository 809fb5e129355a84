#pragma once
// A CPU picture: 32-bit pixels in B, G, R, A byte order (0xAARRGGBB words), top row first.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/gfx/types.h"

namespace gfx {

struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> bgra;  // width * height * 4 bytes

  Image() = default;
  Image(uint32_t w, uint32_t h, Color32 fill = 0);
  bool Empty() const { return width == 0 || height == 0; }
  // The pixel at (x, y) as 0xAARRGGBB; x < width, y < height.
  Color32 Pixel(uint32_t x, uint32_t y) const;
  void SetPixel(uint32_t x, uint32_t y, Color32 c);
  const uint8_t* Row(uint32_t y) const { return bgra.data() + static_cast<size_t>(y) * width * 4; }
};

// Writes the image as a PNG file (replacing the old file only once the new one is
// complete); false on any failure.
bool SaveImagePng(const Image& image, const std::filesystem::path& path);

}  // namespace gfx
