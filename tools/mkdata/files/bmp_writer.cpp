/*
 * Builds an uncompressed 24-bit BMP in memory, asking the shade callback for each pixel's colour.
 * The headers take 54 bytes, 14 for the file and 40 for the image, and the pixel rows follow
 * directly.
 */
#include "tools/mkdata/files/bmp_writer.h"

namespace mkdata {

namespace {

// Least significant byte first, as BMP stores its numbers.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::vector<std::uint8_t> MakeBmp(int width, int height, const std::function<Rgba(int x, int y)>& shade) {
  // Rows are padded to a multiple of four bytes: width 5 needs 15 and takes 16.
  const std::uint32_t stride = (std::uint32_t(width) * 3 + 3) & ~3u;
  const std::uint32_t pixels = stride * std::uint32_t(height);
  std::vector<std::uint8_t> out;
  out.reserve(54 + pixels);
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + pixels);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, std::uint32_t(width));
  Put32(out, std::uint32_t(height));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, pixels);
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  // A positive height means the bottom row is stored first.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const Rgba c = shade(x, y);
      out.push_back(ChannelByte(c.b));
      out.push_back(ChannelByte(c.g));
      out.push_back(ChannelByte(c.r));
    }
    for (std::uint32_t pad = std::uint32_t(width) * 3; pad < stride; ++pad) out.push_back(0);
  }
  return out;
}

}  // namespace mkdata
