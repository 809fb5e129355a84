/*
 * Reads a rendered surface back into memory and saves it as an image file. SaveSurfaceToImageFile
 * picks the writer by format: EncodeBmp builds a complete BMP in a byte vector with Put16 and
 * Put32, and PNG goes to the gfx library.
 */
#include "engine/graphics/view_image_file.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/graphics/device.h"
#include "engine/graphics/engine_tick.h"
#include "platform/gfx/device.h"
#include "platform/gfx/image.h"
#include "platform/os/cp932.h"
#include "platform/os/file_io.h"

namespace {

constexpr uint32_t kBmpHeaderBytes = 14 + 40;

// BMP fields are little-endian, so the low byte goes first: 24 is stored as 18 00 in hexadecimal.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A 24-bit bottom-up BMP of the image.
std::vector<uint8_t> EncodeBmp(const gfx::Image& image) {
  // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3
  // gives 16.
  const uint32_t rowBytes = (image.width * 3 + 3) & ~3u;
  const uint32_t dataBytes = rowBytes * image.height;
  // Filled with zeros, so the row padding and the header fields not set below are already right.
  std::vector<uint8_t> b(kBmpHeaderBytes + dataBytes, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, kBmpHeaderBytes + dataBytes);
  Put32(b, 10, kBmpHeaderBytes);
  Put32(b, 14, 40);
  Put32(b, 18, image.width);
  Put32(b, 22, image.height);
  Put16(b, 26, 1);
  Put16(b, 28, 24);
  Put32(b, 34, dataBytes);
  for (uint32_t y = 0; y < image.height; ++y) {
    // The file starts with the bottom row, so file row 0 comes from image row height - 1.
    const uint8_t* src = image.Row(image.height - 1 - y);
    uint8_t* dst = b.data() + kBmpHeaderBytes + static_cast<size_t>(y) * rowBytes;
    // Drops the fourth byte of each pixel.
    for (uint32_t x = 0; x < image.width; ++x) std::memcpy(dst + x * 3, src + x * 4, 3);
  }
  return b;
}

}  // namespace

bool SaveSurfaceToImageFile(const char* path, uint32_t format, gfx::Surface* surface) {
  gfx::Device* device = GetD3DDevice();
  if (!path || !surface || !device) return false;
  gfx::Image image;
  if (gfx::Failed(device->ReadSurface(surface, &image)) || image.Empty()) return false;
  const std::filesystem::path target(os::Cp932ToUtf8(path));
  switch (format) {
    case kImageFileBmp: {
      const std::vector<uint8_t> bytes = EncodeBmp(image);
      return os::WriteFileAtomic(target, bytes.data(), bytes.size());
    }
    case kImageFilePng:
      return gfx::SaveImagePng(image, target);
    default:
      return false;
  }
}
