#pragma once
// A captured movie frame as the segment files store it: a 40-byte bitmap info
// header followed directly by 24-bit pixels, bytes blue, green, red, rows from
// the bottom of the picture to the top, each row padded with zero bytes to a
// multiple of 4.
#include <array>
#include <cstdint>
#include <vector>

namespace media {

inline constexpr uint32_t kDibHeaderSize = 40;

// Bytes of one 24-bit row of width pixels: width x 3 rounded up to a multiple
// of 4 (426 gives 1,280). 0 for a width below 1.
uint32_t DibStride(int32_t width);

struct DibFrame {
  int32_t width = 0;
  int32_t height = 0;
  // The header and the pixels: kDibHeaderSize + ImageSize() bytes.
  std::vector<uint8_t> block;

  uint32_t Stride() const { return DibStride(width); }
  uint32_t ImageSize() const { return Stride() * uint32_t(height > 0 ? height : 0); }
  const uint8_t* Pixels() const { return block.data() + kDibHeaderSize; }
  uint8_t* Pixels() { return block.data() + kDibHeaderSize; }
};

// The 40-byte header of a width x height frame: 24 bits, plain RGB, positive
// height (bottom-up), the image size stride x height, all else 0.
std::array<uint8_t, kDibHeaderSize> DibHeader(int32_t width, int32_t height);

// The left edge of the centred 4:3 part of a wider picture:
// (width - trunc(height / 3.0 x 4.0)) / 2. Negative when the picture is
// narrower than 4:3.
int32_t Crop43Left(int32_t sourceWidth, int32_t sourceHeight);

// A picture of 32-bit pixels (bytes blue, green, red, unused), top row first.
struct Bgra32View {
  const uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t pitch = 0;  // bytes from one row to the next
};

// A picture of 32-bit pixels that owns them, rows packed, top row first.
struct Bgra32Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // width x height x 4 bytes
  Bgra32View View() const { return {pixels.data(), width, height, uint32_t(width) * 4}; }
};

// Makes out a frame of width x height from source: output row r (bottom first)
// is source row height - 1 - r from pixel left on; the fourth byte of each
// pixel is dropped and the padding stays zero. False (out untouched) when the
// sizes are not positive, the frame would be larger than the limits of the
// block sizes, or the rectangle reaches outside the source.
bool ConvertToDibFrame(const Bgra32View& source, int32_t left, int32_t width, int32_t height, DibFrame* out);

}  // namespace media
