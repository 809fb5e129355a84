/*
 * Checks ScreenBitmap through the BMP file image it keeps: a 54-byte header followed by padded
 * rows, bottom row first. Tests create a bitmap, write or read pixels, and compare either the raw
 * bytes or the pixels read back. The loading tests take a valid image, change one header field or
 * its length, and feed it to a second bitmap. The transfer tests copy between bitmaps of different
 * depths and at offsets that hang over the edges.
 */
#include "pindle/screen/screen_bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Returns a copy of the image, so a test can damage the bytes after the bitmap is gone. EXPECT is
// used because ASSERT needs a function returning void.
std::vector<uint8_t> Image(int w, int h, int bits) {
  ScreenBitmap b;
  EXPECT_TRUE(b.Create(w, h, bits));
  return b.FileImage();
}

// Writes the low byte first, as BMP headers store numbers: 108 becomes 6C 00 00 00. The caller
// must keep at + 3 inside the vector.
void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(ScreenBitmap, RowsAreStoredBottomUpWithPaddedStrides) {
  // Row bytes round up to a multiple of four: 3 pixels x 3 bytes = 9 becomes 12, and 5 x 3 = 15
  // becomes 16.
  EXPECT_EQ(BitmapStride(3, 24), 12);
  EXPECT_EQ(BitmapStride(4, 24), 12);
  EXPECT_EQ(BitmapStride(5, 24), 16);
  EXPECT_EQ(BitmapStride(5, 8), 8);
  EXPECT_EQ(BitmapStride(5, 32), 20);

  ScreenBitmap b;
  ASSERT_TRUE(b.Create(2, 2, 24));
  b.SetPixel(0, 0, 0x112233);  // top-left: the last stored row
  const std::vector<uint8_t>& f = b.FileImage();
  const size_t pixels = 54;
  EXPECT_EQ(f.size(), pixels + 2 * 8);
  EXPECT_EQ(f[pixels + 8 + 0], 0x33);  // blue, green, red
  EXPECT_EQ(f[pixels + 8 + 2], 0x11);
  EXPECT_EQ(b.GetPixel(0, 0), 0x112233u);
  EXPECT_EQ(b.GetPixel(0, 1), 0u);
  EXPECT_EQ(b.GetPixel(5, 0), 0u);  // outside
}

TEST(ScreenBitmap, A512CanvasHoldsItsWholeFileImage) {
  ScreenBitmap canvas;
  ASSERT_TRUE(canvas.Create(512, 512, 32));
  // 54 header bytes + 512 x 512 x 4 pixel bytes.
  EXPECT_EQ(canvas.FileImage().size(), 1048630u);
  ScreenBitmap again;
  EXPECT_TRUE(again.LoadFromMemory(canvas.FileImage()));
  EXPECT_EQ(again.Width(), 512);
}

TEST(ScreenBitmap, HostileFilesAreRefusedWithoutReadingOutside) {
  struct Case {
    const char* what;
    void (*mangle)(std::vector<uint8_t>&);
  };
  // Offsets are those of the BMP header: 10 pixel offset, 14 info header size, 18 width, 22
  // height, 28 bit depth, 30 compression, 34 image size, 46 palette count.
  const Case cases[] = {
      {"truncated header", [](std::vector<uint8_t>& f) { f.resize(30); }},
      {"no magic", [](std::vector<uint8_t>& f) { f[0] = 'X'; }},
      {"other info header", [](std::vector<uint8_t>& f) { Put32(f, 14, 108); }},
      {"compressed", [](std::vector<uint8_t>& f) { Put32(f, 30, 1); }},
      {"16 bits", [](std::vector<uint8_t>& f) { f[28] = 16; }},
      {"zero width", [](std::vector<uint8_t>& f) { Put32(f, 18, 0); }},
      {"top-down height", [](std::vector<uint8_t>& f) { Put32(f, 22, static_cast<uint32_t>(-4)); }},
      {"huge size", [](std::vector<uint8_t>& f) { Put32(f, 18, 100000); }},
      {"rows cut short", [](std::vector<uint8_t>& f) { f.resize(f.size() - 1); }},
      {"pixel offset past the end", [](std::vector<uint8_t>& f) { Put32(f, 10, 0x7FFFFFF0u); }},
      {"wrong image size", [](std::vector<uint8_t>& f) { Put32(f, 34, 7); }},
      {"palette too long", [](std::vector<uint8_t>& f) { Put32(f, 46, 100000); }},
  };
  for (const Case& c : cases) {
    // A fresh 118-byte image (54 + 4 x 16) for each case keeps one case's damage out of the next.
    std::vector<uint8_t> f = Image(4, 4, 32);
    c.mangle(f);
    ScreenBitmap b;
    std::string error;
    EXPECT_FALSE(b.LoadFromMemory(f, &error)) << c.what;
    EXPECT_FALSE(b.HasBitmap()) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(ScreenBitmap, ImageSizeFieldMayBeZeroExactOrTwoBytesMore) {
  for (uint32_t size : {0u, 48u, 50u}) {
    std::vector<uint8_t> f = Image(4, 4, 24);
    // The pixel rows take 4 x 12 = 48 bytes; two more are appended so that a size field of 50 is
    // backed by real data.
    f.resize(f.size() + 2);
    Put32(f, 34, size);
    ScreenBitmap b;
    EXPECT_TRUE(b.LoadFromMemory(f)) << size;
  }
}

TEST(ScreenBitmap, TransferConvertsBetweenDepths) {
  ScreenBitmap dest32, src8, src24, src32, dest24, dest8;
  ASSERT_TRUE(dest32.Create(2, 1, 32));
  ASSERT_TRUE(src8.Create(2, 1, 8));
  ASSERT_TRUE(src24.Create(2, 1, 24));
  ASSERT_TRUE(src32.Create(2, 1, 32));
  ASSERT_TRUE(dest24.Create(2, 1, 24));
  ASSERT_TRUE(dest8.Create(2, 1, 8));
  dest32.SetPixel(0, 0, 0x10203040);
  src8.SetPixel(0, 0, 0x7F);
  EXPECT_TRUE(dest32.TransferAll(src8, 0, 0));
  EXPECT_EQ(dest32.GetPixel(0, 0), 0x7F203040u);  // only the alpha replaced

  src24.SetPixel(1, 0, 0x00ABCDEF);
  EXPECT_TRUE(dest32.TransferAll(src24, 0, 0));
  EXPECT_EQ(dest32.GetPixel(1, 0), 0xFFABCDEFu);  // opaque

  src32.SetPixel(0, 0, 0x80112233);
  EXPECT_TRUE(dest24.TransferAll(src32, 0, 0));
  EXPECT_EQ(dest24.GetPixel(0, 0), 0x112233u);
  // An 8-bit bitmap takes the source's alpha, whereas the 24-bit one above took its colour and
  // dropped the alpha.
  EXPECT_TRUE(dest8.TransferAll(src32, 0, 0));
  EXPECT_EQ(dest8.GetPixel(0, 0), 0x80u);

  EXPECT_FALSE(dest24.TransferAll(src8, 0, 0));  // 8 and 24 do not mix
  ScreenBitmap empty;
  EXPECT_FALSE(dest32.TransferAll(empty, 0, 0));
}

TEST(ScreenBitmap, TransferAndSubImagesClipAtEveryEdge) {
  ScreenBitmap big, small;
  ASSERT_TRUE(big.Create(4, 4, 32));
  ASSERT_TRUE(small.Create(3, 3, 32));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) small.SetPixel(x, y, 0xFF000000u | (y * 3 + x));
  // Source (x, y) lands on (x + 2, y - 1), so source row 0 and column 2 fall outside. Destination
  // (3, 1) therefore holds source (1, 2), value 2 x 3 + 1 = 7.
  EXPECT_TRUE(big.TransferAll(small, 2, -1));
  EXPECT_EQ(big.GetPixel(2, 0), 0xFF000003u);  // source row 1 lands on row 0
  EXPECT_EQ(big.GetPixel(3, 1), 0xFF000007u);
  EXPECT_EQ(big.GetPixel(1, 0), 0u);

  // Only the source's corner pixel (2, 2), value 8, lies within the requested 3 x 3 area.
  auto sub = small.CreateSubImage(2, 2, 3, 3);
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->GetPixel(0, 0), 0xFF000008u);
  EXPECT_EQ(sub->GetPixel(1, 0), 0u);  // outside the source reads as 0
  EXPECT_EQ(small.CreateSubImage(0, 0, 0, 5), nullptr);
}

}  // namespace
