/*
 * Keeps pictures as B, G, R, A bytes and encodes them to PNG in memory, so nothing reaches the
 * disk unless encoding succeeds.
 */
#include "platform/gfx/image.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "platform/os/file_io.h"

namespace gfx {
namespace {

// Appending keeps the output whole however many pieces the encoder hands over.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

}  // namespace

Image::Image(uint32_t w, uint32_t h, Color32 fill) : width(w), height(h), bgra(static_cast<size_t>(w) * h * 4) {
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) SetPixel(x, y, fill);
}

Color32 Image::Pixel(uint32_t x, uint32_t y) const {
  // Widening y first keeps the offset out of 32-bit arithmetic.
  const uint8_t* p = bgra.data() + (static_cast<size_t>(y) * width + x) * 4;
  return MakeArgb(p[3], p[2], p[1], p[0]);
}

void Image::SetPixel(uint32_t x, uint32_t y, Color32 c) {
  uint8_t* p = bgra.data() + (static_cast<size_t>(y) * width + x) * 4;
  // 0x80FF4020 is stored as 20 40 FF 80 on any machine.
  p[0] = c & 0xFF;
  p[1] = (c >> 8) & 0xFF;
  p[2] = (c >> 16) & 0xFF;
  p[3] = (c >> 24) & 0xFF;
}

bool SaveImagePng(const Image& image, const std::filesystem::path& path) {
  // The fields are public and can disagree; the encoder would read past a buffer that is too
  // short.
  if (image.Empty() || image.bgra.size() != static_cast<size_t>(image.width) * image.height * 4) return false;
  std::vector<uint8_t> rgba(image.bgra.size());
  for (size_t i = 0; i < rgba.size(); i += 4) {
    // PNG puts red first: 20 40 FF 80 becomes FF 40 20 80.
    rgba[i] = image.bgra[i + 2];
    rgba[i + 1] = image.bgra[i + 1];
    rgba[i + 2] = image.bgra[i];
    rgba[i + 3] = image.bgra[i + 3];
  }
  std::vector<uint8_t> encoded;
  if (!stbi_write_png_to_func(AppendBytes, &encoded, static_cast<int>(image.width), static_cast<int>(image.height), 4,
                              rgba.data(), static_cast<int>(image.width * 4)))
    return false;
  return os::WriteFileAtomic(path, encoded.data(), encoded.size());
}

}  // namespace gfx
