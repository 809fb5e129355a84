// CBmpImage: an uncompressed Windows bitmap kept whole in memory (file header,
// info header, optional palette, bottom-up pixel rows in one owned block), with
// pixel access by (x, y) from the top row, conversion between 8-, 24- and
// 32-bit pixels (8 bits serving as an alpha mask), sub-images, an
// area-averaging resampler, and a device-independent copy of the pixels made
// on demand.
//
// Files are outside input: a block is attached only when its sides are at most
// kBmpImageMaxSide and its headers, palette and pixel rows all lie inside it;
// anything else leaves the image empty.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CBmpImage {
 public:
  // The pixels as a device-independent bitmap: the info header's values and a
  // copy of the stored rows.
  struct Dib {
    int width = 0, height = 0, bitsPerPixel = 0;
    std::vector<uint8_t> bits;
  };

  CBmpImage();
  ~CBmpImage();
  CBmpImage(const CBmpImage&) = delete;
  CBmpImage& operator=(const CBmpImage&) = delete;

  // Back to the constructed state.
  void Clear();
  // A new zeroed file image; palette (RGBQUAD values) may be null, entries 0
  // means 256; pixels, when given, are tightly packed bottom-up rows. 1, or 0
  // for a depth other than 8, 24, 32 or a size the image cannot hold.
  int Create(int width, int height, int bitsPerPixel, const uint32_t* palette = nullptr, int entries = 0,
             const void* pixels = nullptr);
  // Takes the block over as the file image; 1 when it is a BMP this class
  // reads, else 0 with a trace and an empty image.
  int LoadFromMemory(std::vector<uint8_t> block);
  int LoadFromMemoryCopy(const void* data, int size);
  // Reads the whole file; 0 when it cannot be read or is not a readable BMP.
  int LoadFromFile(const char* path);
  // Writes the file image (replacing the file only once the new one is
  // complete); 0 without a file image or when it cannot be written, else 1.
  int SaveToFile(const char* path) const;

  // 0xAARRGGBB (32 bits), 0x00RRGGBB (24 bits) or the byte (8 bits); 0 outside
  // the image or without pixels. Row 0 is the top of the picture.
  uint32_t GetPixel(int x, int y) const;
  // The stored bytes of row y (row 0 the top of the picture, Stride() bytes);
  // null outside the image or without pixels.
  const uint8_t* RowBytes(int y) const { return m_pixels && y >= 0 && y < m_height ? Row(y) : nullptr; }
  void SetPixel(int x, int y, uint32_t value);
  // Copies a rectangle of source into this image at (dx, dy), pixel by pixel
  // (both sides clipped), converting between depths; 0 without a source.
  int Transfer(const CBmpImage* source, int sx, int sy, int w, int h, int dx, int dy);
  int TransferAll(const CBmpImage* source, int dx, int dy);
  // A new image of the rectangle, same depth and palette; pixels outside read 0.
  std::unique_ptr<CBmpImage> CreateSubImage(int x, int y, int w, int h) const;
  // A new 32-bit image resampled by area averaging, with its own copy of the
  // palette; null unless this image is 32-bit with pixels and the size is positive.
  std::unique_ptr<CBmpImage> CreateScaled(int width, int height) const;
  void ClearPixels();
  // Made on first use, dropped whenever pixels are copied in.
  const Dib* GetBitmap();
  void FreeBitmap();

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int BitsPerPixel() const { return m_bits; }
  int Stride() const { return m_stride; }
  uint8_t* Pixels() { return m_pixels; }
  const uint8_t* Pixels() const { return m_pixels; }
  const uint8_t* FileImage() const { return m_file.empty() ? nullptr : m_file.data(); }
  int FileImageSize() const { return static_cast<int>(m_file.size()); }
  bool HasFileImage() const { return !m_file.empty(); }
  const uint8_t* Palette() const { return m_palette; }
  int PaletteEntries() const { return m_paletteEntries; }

 private:
  uint8_t* Row(int y) const;
  // The palette's RGBQUAD values, empty without one.
  std::vector<uint32_t> PaletteValues() const;

  int m_width = 0, m_height = 0, m_bits = 0, m_stride = 0;
  uint8_t* m_pixels = nullptr;  // first stored row, inside m_file
  std::vector<uint8_t> m_file;
  const uint8_t* m_palette = nullptr;  // inside m_file
  int m_paletteEntries = 0;
  std::unique_ptr<Dib> m_dib;
};

// Area averaging of 4-byte pixels without row padding: destination pixel (j, i)
// of width x height covers source x from j w / width to (j + 1) w / width and
// y likewise, in real numbers; each source pixel it overlaps weighs by the
// overlap's area, and each byte becomes the weighted mean plus 0.5, truncated
// (all four 0 when nothing overlaps). Nothing happens for a null buffer or a
// size of 0.
void ResampleAreaAverage(uint8_t* dst, int width, int height, const uint8_t* src, int srcWidth, int srcHeight);
