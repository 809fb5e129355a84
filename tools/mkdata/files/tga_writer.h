#pragma once
// Uncompressed 32-bit TGA images (BGRA, top row first), the format of the
// weather and stage textures.
#include <cstdint>
#include <functional>
#include <vector>

namespace mkdata {

struct Rgba {
  float r, g, b, a;  // 0..1
};

// A channel clamped to 0..1 and rounded to 8 bits.
std::uint8_t ChannelByte(float v);

// The bytes of a width x height TGA whose pixels `shade` gives, (0, 0) the top
// left corner; channels are clamped and rounded to 8 bits.
std::vector<std::uint8_t> MakeTga(int width, int height, const std::function<Rgba(int x, int y)>& shade);

}  // namespace mkdata
