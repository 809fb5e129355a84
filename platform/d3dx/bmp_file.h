#pragma once
// Windows BMP files: checks that a file's headers describe pixels that lie
// inside it, and decodes them. The one BMP reader of the tree: the texture
// loader and the programs' bitmaps both read through it. The file is treated
// as hostile: every size, offset and count is checked against the bytes at
// hand before use, and the picture is bounded by side and by pixel count.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace d3dx {

// Offsets in a BMP file.
constexpr size_t kBmpFileHeaderSize = 14;
constexpr size_t kBmpCoreHeaderSize = 12;  // the OS/2 header: 16-bit sides, 3-byte colours
constexpr size_t kBmpInfoHeaderSize = 40;
constexpr size_t kBmpMinimumFileSize = kBmpFileHeaderSize + kBmpCoreHeaderSize;
constexpr uint16_t kBmpSignature = 0x4D42;  // "BM"

// Compression codes that are accepted.
constexpr uint32_t kBmpRgb = 0;
constexpr uint32_t kBmpBitFields = 3;

// Widest and tallest BMP accepted, and the most pixels one may hold
// (thumbnails and item pictures are a few hundred pixels, textures a few
// thousand; this keeps a hostile header from asking for gigabytes).
constexpr int32_t kMaxBmpSide = 16384;
constexpr uint64_t kMaxBmpPixels = uint64_t{4096} * 4096;

enum class BmpError {
  kNone,
  kTooSmall,           // shorter than the file header and the shortest info header
  kNoSignature,        // does not start with "BM"
  kBadInfoHeader,      // unknown header size, planes, or a header beyond the file
  kBadDimensions,      // width or height 0, negative width, or too large
  kUnsupportedFormat,  // bit depth or compression that is not decoded
  kBadColorTable,      // palette or colour masks missing, too long or outside the file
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
  uint32_t paletteEntrySize = 4;  // 3 in an OS/2 file
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue for 16 and 32 bits
  uint32_t alphaMask = 0;         // from a version-4 or later header with bit fields
};

// Checks the headers of a BMP image of size bytes and fills the layout.
BmpError ParseBmp(const uint8_t* data, size_t size, BmpLayout* layout);

// How a decode treats the fourth byte of 32-bit pixels.
enum class BmpAlpha {
  kOpaque,    // every pixel gets alpha 255
  kFromFile,  // the alpha mask of the header, or the fourth byte of plain
              // 32-bit rows; a picture whose alpha is 0 everywhere is opaque
};

// The pixels of a checked image, top row first, as 0xAARRGGBB. The layout must
// come from ParseBmp on the same bytes.
std::vector<uint32_t> DecodeBmp(const uint8_t* data, size_t size, const BmpLayout& layout,
                                BmpAlpha alpha = BmpAlpha::kOpaque);

}  // namespace d3dx
