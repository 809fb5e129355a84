#pragma once
// BMP file images of pictures drawn with Qt, in the engine's own BMP layout
// (CBmpImage): the editing screens' sheets, thumbnails and masks.
#include <QImage>
#include <cstdint>
#include <vector>

namespace mkdata {

// 32 bits with alpha, or 24 bits without.
std::vector<std::uint8_t> ToBmp(const QImage& image, int bits);
// An 8-bit grey picture (a mask): each pixel's value is its alpha.
std::vector<std::uint8_t> ToMaskBmp(const QImage& image);

}  // namespace mkdata
