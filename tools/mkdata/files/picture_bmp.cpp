/*
 * Converts Qt pictures to BMP file bytes through CBmpImage, ToBmp keeping the colours and
 * ToMaskBmp only the alpha.
 */
#include "tools/mkdata/files/picture_bmp.h"

#include "engine/util/bmp_image.h"

namespace mkdata {

std::vector<std::uint8_t> ToBmp(const QImage& source, int bits) {
  // With this format each scan line can be read as QRgb values, 0xAARRGGBB, whatever the source
  // held.
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  CBmpImage bmp;
  bmp.Create(image.width(), image.height(), bits);
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) bmp.SetPixel(x, y, bits == 32 ? row[x] : (row[x] & 0x00FFFFFFu));
  }
  return std::vector<std::uint8_t>(bmp.FileImage(), bmp.FileImage() + bmp.FileImageSize());
}

std::vector<std::uint8_t> ToMaskBmp(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  // 256 grey palette entries, so that the mask also reads as a picture.
  std::uint32_t grey[256];
  // Equal blue, green and red: entry 128 becomes 0x808080.
  for (std::uint32_t i = 0; i < 256; ++i) grey[i] = i | i << 8 | i << 16;
  CBmpImage bmp;
  bmp.Create(image.width(), image.height(), 8, grey, 256);
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    // The pixel value is a palette index here, so alpha 128 selects entry 128; the picture's
    // colours are dropped.
    for (int x = 0; x < image.width(); ++x) bmp.SetPixel(x, y, static_cast<std::uint32_t>(qAlpha(row[x])));
  }
  return std::vector<std::uint8_t>(bmp.FileImage(), bmp.FileImage() + bmp.FileImageSize());
}

}  // namespace mkdata
