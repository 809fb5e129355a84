// An uncompressed Windows bitmap kept whole in memory: the sheets, the
// thumbnail mask, the part thumbnails and the thumbnail canvases of the editing
// screen. The complete BMP file image is held (headers, palette, bottom-up
// pixel rows), so a canvas can be handed to the texture loader as it is.
// Pixel access is by (x, y) with y = 0 the top row: an 8-bit pixel is its byte,
// 24-bit 0x00RRGGBB, 32-bit 0xAARRGGBB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ScreenBitmap {
 public:
  ScreenBitmap() = default;
  ScreenBitmap(const ScreenBitmap&) = delete;
  ScreenBitmap& operator=(const ScreenBitmap&) = delete;
  ScreenBitmap(ScreenBitmap&&) = default;
  ScreenBitmap& operator=(ScreenBitmap&&) = default;

  // Back to the empty state (no bitmap).
  void Clear();
  // A new zeroed image of that size and depth (8, 24 or 32; 8-bit images get a
  // 256-entry grey palette). False, and empty, for other depths or sizes
  // outside 1..8192.
  bool Create(int width, int height, int bitsPerPixel);
  // Parses a BMP file image and keeps it. Accepted: "BM", a 40-byte info
  // header, 1 plane, no compression, width and height 1..8192 (bottom-up), 8,
  // 24 or 32 bits per pixel, the palette and every pixel row inside the data.
  // False, with a reason in *error when given, and the image left empty
  // otherwise.
  bool LoadFromMemory(std::vector<uint8_t> fileImage, std::string* error = nullptr);
  bool LoadFromMemory(const void* data, size_t size, std::string* error = nullptr);

  bool HasBitmap() const { return !m_file.empty(); }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int BitsPerPixel() const { return m_bits; }
  int Stride() const { return m_stride; }
  // The whole BMP file image (empty without a bitmap).
  const std::vector<uint8_t>& FileImage() const { return m_file; }

  // The pixel at (x, y); 0 outside the image or without a bitmap.
  uint32_t GetPixel(int x, int y) const;
  // Stores a pixel (8 bits: the low byte, 24 bits: the low three bytes);
  // ignored outside the image.
  void SetPixel(int x, int y, uint32_t value);
  // Zeroes every pixel.
  void ClearPixels();

  // Copies a w x h rectangle of source at (sx, sy) to (dx, dy) of this image,
  // pixel by pixel and clipped on both sides, converting depths: equal depths
  // copy; an 8-bit source into 32 bits replaces only the alpha byte; 32 into 8
  // takes the alpha; 24 into 32 becomes opaque; 32 into 24 drops the alpha;
  // 8 and 24 do not mix (nothing copied). False without a source bitmap or for
  // a pair that does not mix.
  bool Transfer(const ScreenBitmap& source, int sx, int sy, int w, int h, int dx, int dy);
  // Transfer of the whole source to (dx, dy).
  bool TransferAll(const ScreenBitmap& source, int dx, int dy);
  // A new image of w x h and this depth holding the rectangle at (x, y); pixels
  // outside this image read as 0. Null without a bitmap or for an empty size.
  std::unique_ptr<ScreenBitmap> CreateSubImage(int x, int y, int w, int h) const;

 private:
  uint8_t* PixelAddress(int x, int y);
  const uint8_t* PixelAddress(int x, int y) const;

  std::vector<uint8_t> m_file;
  int m_width = 0;
  int m_height = 0;
  int m_bits = 0;
  int m_stride = 0;
  size_t m_pixelOffset = 0;
};

// Row length in bytes of a stored row: 8 and 24 bits round up to 4 bytes.
int BitmapStride(int width, int bitsPerPixel);
