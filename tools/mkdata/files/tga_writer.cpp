/*
 * Builds a TGA in memory: an 18-byte header, then four bytes per pixel, row by row from the top,
 * with the colours asked from shade.
 */
#include "tools/mkdata/files/tga_writer.h"

#include <algorithm>
#include <cmath>

namespace mkdata {

std::uint8_t ChannelByte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

std::vector<std::uint8_t> MakeTga(int width, int height, const std::function<Rgba(int x, int y)>& shade) {
  std::vector<std::uint8_t> out(18, 0);
  out[2] = 2;  // uncompressed true-colour
  // Sizes are stored low byte first in 16 bits, so they have to stay below 65536: 640 is 0x0280
  // and gives 0x80, 0x02.
  out[12] = std::uint8_t(width & 0xFF);
  out[13] = std::uint8_t(width >> 8);
  out[14] = std::uint8_t(height & 0xFF);
  out[15] = std::uint8_t(height >> 8);
  out[16] = 32;
  out[17] = 0x28;  // 8 alpha bits, rows stored top first
  out.reserve(out.size() + size_t(width) * size_t(height) * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgba c = shade(x, y);
      out.push_back(ChannelByte(c.b));
      out.push_back(ChannelByte(c.g));
      out.push_back(ChannelByte(c.r));
      out.push_back(ChannelByte(c.a));
    }
  return out;
}

}  // namespace mkdata
