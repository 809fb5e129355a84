#pragma once
// PNG files decoded with libpng into a picture. The file is hostile: the
// picture's sides and pixel count are checked against the texture limits
// before any pixel memory is taken, the decoder's own chunk memory is capped,
// and the first damaged chunk, a bad checksum or a file that ends early stops
// decoding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/d3dx/picture.h"

namespace d3dx {

// Decodes a whole PNG file (any colour type and depth, interlaced or not) to
// 8-bit ARGB; a picture without alpha comes out opaque. True with *out; false
// with *error saying why (out is then left empty).
bool DecodePng(const std::uint8_t* data, std::size_t size, Picture* out, std::string* error);

}  // namespace d3dx
