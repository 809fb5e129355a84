/*
 * Converts a generated top-down 32-bit picture into a 24-bit bottom-up frame and checks the result
 * byte by byte, header, pixels and padding alike. The picture holds each pixel's own coordinates
 * in its colours, so the expected bytes are worked out from the position and no reference image is
 * needed. A second group of cases asks for rectangles and views that do not fit and expects a
 * refusal that leaves the frame as it was.
 */
#include "platform/media/dib_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A top-down 32-bit picture whose pixel (x, y) is blue x, green y, red x ^ y
// and fourth byte 0xEE (which must never reach a frame).
struct Picture {
  Picture(int w, int h) : width(w), height(h), bytes(size_t(w) * size_t(h) * 4) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &bytes[(size_t(y) * size_t(w) + size_t(x)) * 4];
        p[0] = uint8_t(x);
        p[1] = uint8_t(y);
        p[2] = uint8_t(x ^ y);
        p[3] = 0xEE;
      }
  }
  // The view borrows the bytes, so the picture must outlive it; rows follow each other without
  // padding, which makes the pitch width * 4.
  media::Bgra32View View() const { return {bytes.data(), width, height, uint32_t(width) * 4}; }
  int width, height;
  std::vector<uint8_t> bytes;
};

// Puts the value together from single bytes, lowest first, so the header needs no alignment and
// the host's byte order does not matter.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

TEST(DibFrame, FramesAreBottomUpBgrRowsCroppedAndPaddedWithZeros) {
  struct Case {
    int sourceW, sourceH;
    bool crop;
    int width, height;
    int left;
    uint32_t stride;
  };
  // A stride is width * 3 rounded up to a multiple of 4: 5 * 3 = 15 gives 16. A cropped width is
  // 4/3 of the height, centred: 848x480 keeps 640 and starts at (848 - 640) / 2 = 104.
  const Case cases[] = {
      {426, 240, false, 426, 240, 0, 1280},  // 1,278 bytes + 2 padding
      {848, 480, true, 640, 480, 104, 1920},
      {1280, 720, true, 960, 720, 160, 2880},
      {720, 406, false, 720, 406, 0, 2160},
      {5, 3, false, 5, 3, 0, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sourceW << "x" << c.sourceH << " -> " << c.width);
    const Picture source(c.sourceW, c.sourceH);
    const int left = c.crop ? media::Crop43Left(c.sourceW, c.sourceH) : 0;
    EXPECT_EQ(left, c.left);
    media::DibFrame f;
    ASSERT_TRUE(media::ConvertToDibFrame(source.View(), left, c.width, c.height, &f));
    EXPECT_EQ(f.Stride(), c.stride);
    ASSERT_EQ(f.block.size(), 40 + size_t(c.stride) * size_t(c.height));
    const uint8_t* h = f.block.data();
    EXPECT_EQ(U32(h), 40u);
    EXPECT_EQ(U32(h + 4), uint32_t(c.width));
    // In this header a positive height means that the rows run from the bottom up.
    EXPECT_EQ(U32(h + 8), uint32_t(c.height));
    EXPECT_EQ(h[12] | h[13] << 8, 1);
    EXPECT_EQ(h[14] | h[15] << 8, 24);
    EXPECT_EQ(U32(h + 16), 0u);
    EXPECT_EQ(U32(h + 20), c.stride * uint32_t(c.height));
    for (int i = 24; i < 40; ++i) EXPECT_EQ(h[i], 0) << i;
    // Mismatches are counted and checked once, so a broken conversion gives one failure for a size
    // and not one for each byte.
    int wrong = 0;
    for (int r = 0; r < c.height; ++r) {
      const uint8_t* row = f.Pixels() + size_t(r) * c.stride;
      const int y = c.height - 1 - r;  // bottom row first
      for (int x = 0; x < c.width; ++x) {
        // Coordinates above 255 wrap in the source and in the expectation alike: column 300 is
        // stored as 44.
        const int sx = left + x;
        wrong += row[x * 3] != uint8_t(sx) || row[x * 3 + 1] != uint8_t(y) || row[x * 3 + 2] != uint8_t(sx ^ y);
      }
      for (uint32_t p = uint32_t(c.width) * 3; p < c.stride; ++p) wrong += row[p] != 0;
    }
    EXPECT_EQ(wrong, 0);
  }
  media::DibFrame size;
  size.width = 426;
  size.height = 240;
  // The size follows from width and height alone, with no block allocated: 1280 * 240 = 307200.
  EXPECT_EQ(size.ImageSize(), 307200u);
}

TEST(DibFrame, ARectangleOutsideTheSourceOrWithoutSizeIsRefused) {
  const Picture source(64, 48);
  struct Case {
    int left, width, height;
  };
  // One column or row too many is enough: 10 + 55 = 65 passes the source's 64, while the 54 wide
  // rectangle further down ends exactly on it.
  const Case cases[] = {{-1, 10, 10}, {0, 65, 48}, {10, 55, 48}, {0, 64, 49}, {0, 0, 48}, {0, 64, 0}};
  for (const Case& c : cases) {
    media::DibFrame f;
    f.width = 7;
    EXPECT_FALSE(media::ConvertToDibFrame(source.View(), c.left, c.width, c.height, &f)) << c.left << " " << c.width;
    EXPECT_EQ(f.width, 7) << "left untouched";
  }
  media::DibFrame f;
  EXPECT_TRUE(media::ConvertToDibFrame(source.View(), 10, 54, 48, &f));
  EXPECT_FALSE(media::ConvertToDibFrame({nullptr, 64, 48, 256}, 0, 64, 48, &f));
  // A row of 64 pixels takes 256 bytes, so a pitch of 200 would make rows overlap.
  EXPECT_FALSE(media::ConvertToDibFrame({source.bytes.data(), 64, 48, 200}, 0, 64, 48, &f)) << "pitch below a row";
}

}  // namespace
