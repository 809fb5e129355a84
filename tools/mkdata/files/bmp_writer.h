#pragma once
// Uncompressed 24-bit Windows BMP images (bottom row first in the file), the
// format of the catalogue thumbnails.
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/mkdata/files/tga_writer.h"

namespace mkdata {

// The bytes of a width x height BMP whose pixels `shade` gives, (0, 0) the
// top left corner; channels are clamped and rounded to 8 bits.
std::vector<std::uint8_t> MakeBmp(int width, int height, const std::function<Rgba(int x, int y)>& shade);

}  // namespace mkdata
