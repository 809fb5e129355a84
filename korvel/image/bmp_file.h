#pragma once
// Windows BMP files: checks that a file's headers describe pixels that lie
// inside it, and decodes them. The file is treated as hostile: every size,
// offset and count is checked against the bytes at hand before use.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvel {

// Offsets in a BMP file.
constexpr size_t kBmpFileHeaderSize = 14;
constexpr size_t kBmpInfoHeaderSize = 40;
constexpr size_t kBmpMinimumFileSize = kBmpFileHeaderSize + kBmpInfoHeaderSize;
constexpr uint16_t kBmpSignature = 0x4D42;  // "BM"

// Compression codes that are accepted.
constexpr uint32_t kBmpRgb = 0;
constexpr uint32_t kBmpBitFields = 3;

enum class BmpError {
  kNone,
  kTooSmall,           // shorter than the two headers
  kNoSignature,        // does not start with "BM"
  kBadInfoHeader,      // unknown header size, planes, or a header beyond the file
  kBadDimensions,      // width or height 0, negative width, or too large
  kUnsupportedFormat,  // bit depth or compression that is not decoded
  kBadColorTable,      // palette or colour masks missing or outside the file
  kPixelsOutside,      // the pixel array overlaps the headers or runs past the end
};

// What a checked file holds.
struct BmpLayout {
  int32_t width = 0;
  int32_t height = 0;  // absolute
  bool topDown = false;
  uint16_t bitCount = 0;
  uint32_t compression = kBmpRgb;
  uint32_t infoSize = 0;
  uint32_t pixelOffset = 0;  // the file header's offset of the pixels
  uint32_t stride = 0;       // bytes per stored row, a multiple of four
  uint32_t paletteOffset = 0;
  uint32_t paletteCount = 0;  // entries for 1, 4 and 8 bits per pixel
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue for 16 and 32 bits
};

// Checks the headers of a BMP image of size bytes and fills the layout.
BmpError ParseBmp(const uint8_t* data, size_t size, BmpLayout* layout);

// The pixels of a checked image, top row first, as 0xAARRGGBB with alpha 255.
// The layout must come from ParseBmp on the same bytes.
std::vector<uint32_t> DecodeBmp(const uint8_t* data, size_t size, const BmpLayout& layout);

}  // namespace korvel
