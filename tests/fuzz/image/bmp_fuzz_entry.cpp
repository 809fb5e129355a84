#include "tests/fuzz/image/bmp_fuzz_entry.h"

#include "engine/util/bmp_image.h"

void FuzzBmpImage(const uint8_t* data, size_t size) {
  CBmpImage image;
  if (!image.LoadFromMemoryCopy(data, static_cast<int>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size))) return;
  // Touch every corner and the middle, convert and scale what was loaded and
  // make its device copy.
  const int w = image.Width(), h = image.Height();
  for (int y : {0, h / 2, h - 1})
    for (int x : {0, w / 2, w - 1}) image.SetPixel(x, y, image.GetPixel(x, y) ^ 0x01010101u);
  CBmpImage to32;
  if (to32.Create(w < 64 ? w : 64, h < 64 ? h : 64, 32)) {
    to32.TransferAll(&image, 0, 0);
    auto scaled = to32.CreateScaled(7, 5);
    auto sub = image.CreateSubImage(w / 3, h / 3, 8, 8);
  }
  image.GetBitmap();
}
