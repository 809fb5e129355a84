/*
 * Builds bottom-up 24-bit bitmap frames from top-down 32-bit pictures. ConvertToDibFrame checks
 * the rectangle and the sizes, lays down the header from DibHeader, then copies the pixels row by
 * row in reverse order. DibStride supplies the row length to both the header and the copy, so the
 * two agree.
 */
#include "platform/media/dib_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace media {
namespace {

// Writes the low byte first whatever the byte order of the machine.
void Put32(uint8_t* at, uint32_t v) {
  at[0] = uint8_t(v);
  at[1] = uint8_t(v >> 8);
  at[2] = uint8_t(v >> 16);
  at[3] = uint8_t(v >> 24);
}

// Frames larger than this cannot be one chunk of a segment file.
constexpr uint64_t kMaxImageBytes = 0x40000000;

}  // namespace

uint32_t DibStride(int32_t width) {
  if (width < 1) return 0;
  // Rounds the bits up to a multiple of 32: width 5 has 120 bits, which become 128, or 16 bytes.
  // The 64-bit product keeps large widths from wrapping.
  return uint32_t(((uint64_t(width) * 24 + 31) & ~uint64_t(31)) / 8);
}

std::array<uint8_t, kDibHeaderSize> DibHeader(int32_t width, int32_t height) {
  std::array<uint8_t, kDibHeaderSize> h{};
  Put32(h.data() + 0, kDibHeaderSize);
  Put32(h.data() + 4, uint32_t(width));
  Put32(h.data() + 8, uint32_t(height));  // positive: bottom-up rows
  h[12] = 1;                              // planes
  h[14] = 24;                             // bits per pixel
  Put32(h.data() + 20, DibStride(width) * uint32_t(height > 0 ? height : 0));  // compression 0 at 16
  return h;
}

int32_t Crop43Left(int32_t sourceWidth, int32_t sourceHeight) {
  // For 1920 x 1080 this is 1440, so the left edge is (1920 - 1440) / 2 = 240.
  const auto fourThirds = int32_t(std::trunc(double(sourceHeight) / 3.0 * 4.0));
  return (sourceWidth - fourThirds) / 2;
}

bool ConvertToDibFrame(const Bgra32View& source, int32_t left, int32_t width, int32_t height, DibFrame* out) {
  if (!source.pixels || width < 1 || height < 1 || left < 0) return false;
  // The sum is made in 64 bits because left + width could overflow an int32_t.
  if (int64_t(left) + width > source.width || height > source.height) return false;
  if (source.pitch < uint64_t(source.width) * 4) return false;
  const uint32_t stride = DibStride(width);
  // Checked in 64 bits before the 32-bit product below, which therefore cannot wrap.
  if (uint64_t(stride) * uint64_t(height) > kMaxImageBytes) return false;
  const uint32_t imageSize = stride * uint32_t(height);

  DibFrame frame;
  frame.width = width;
  frame.height = height;
  // The zero fill supplies the row padding, which the copy loop never writes.
  frame.block.assign(kDibHeaderSize + size_t(imageSize), 0);
  const auto header = DibHeader(width, height);
  std::copy(header.begin(), header.end(), frame.block.begin());

  uint8_t* dst = frame.Pixels();
  for (int32_t r = 0; r < height; ++r) {
    // Row 0 of the output reads source row height - 1. When the source is taller than the frame,
    // its top rows are used and the rest below is left out.
    const uint8_t* src = source.pixels + size_t(height - 1 - r) * source.pitch + size_t(left) * 4;
    uint8_t* row = dst + size_t(r) * stride;
    for (int32_t x = 0; x < width; ++x) {
      row[0] = src[0];
      row[1] = src[1];
      row[2] = src[2];
      row += 3;
      src += 4;
    }
  }
  *out = std::move(frame);
  return true;
}

}  // namespace media
