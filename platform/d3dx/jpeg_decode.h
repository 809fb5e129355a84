#pragma once
// JPEG files decoded with libjpeg-turbo into a picture. The file is hostile:
// the picture's sides and pixel count are checked against the texture limits
// before decoding starts, the decoder's working memory and a progressive
// file's scans are capped, and any damage the decoder notices (a corrupt or
// cut segment, data missing at the end) stops decoding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/d3dx/picture.h"

namespace d3dx {

// Decodes a whole JPEG file (greyscale, YCbCr, RGB, CMYK or YCCK; baseline or
// progressive) to opaque 8-bit ARGB. True with *out; false with *error saying
// why (out is then left empty).
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, Picture* out, std::string* error);

}  // namespace d3dx
