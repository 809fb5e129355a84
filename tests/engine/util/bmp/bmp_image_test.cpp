// CBmpImage: the file images it makes and reads, hostile headers, pixel
// access, depth conversions, sub-images, resampling and the cell map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/util/bmp_image.h"
#include "tests/support/temp_home.h"

namespace {

// BMP fields are little-endian. The top byte is widened before the shift, because as an int a
// value of 0x80 or more would run into the sign bit.
uint32_t U32At(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A BMP file of the given depth and size made by the class itself.
std::vector<uint8_t> FileOf(int width, int height, int bits) {
  CBmpImage image;
  EXPECT_EQ(image.Create(width, height, bits), 1);
  // The two pointers pick the vector's range constructor, so the bytes are copied out before image
  // and its file image are destroyed.
  return {image.FileImage(), image.FileImage() + image.FileImageSize()};
}

// Row sizes are rounded up to a multiple of four: 3 pixels of 24 bits take 9 bytes and are stored
// in 12, 5 pixels take 15 and are stored in 16. The stride must be the same whether the image was
// created or read back.
TEST(BmpImage, rows_are_padded_to_four_bytes_except_at_32_bits) {
  struct Case {
    int width, bits, stride;
  };
  for (const Case& c : {Case{3, 24, 12}, Case{4, 24, 12}, Case{5, 24, 16}, Case{5, 8, 8}, Case{4, 8, 4},
                        Case{3, 32, 12}}) {
    CBmpImage image;
    ASSERT_EQ(image.Create(c.width, 2, c.bits), 1);
    EXPECT_EQ(image.Stride(), c.stride) << c.width << " x " << c.bits;
    CBmpImage read;
    ASSERT_EQ(read.LoadFromMemoryCopy(image.FileImage(), image.FileImageSize()), 1);
    EXPECT_EQ(read.Stride(), c.stride);
  }
  CBmpImage image;
  EXPECT_EQ(image.Create(4, 4, 16), 0);
  EXPECT_FALSE(image.HasFileImage());
}

// Offset 2 holds the file size, 10 the start of the pixels and 14 + 32 the number of colours used,
// where 0 stands for all 256. A full palette puts the pixels at 14 + 40 + 256 x 4 = 1078.
TEST(BmpImage, an_8_bit_image_gets_a_full_zero_palette_written_as_colours_used_zero) {
  CBmpImage image;
  ASSERT_EQ(image.Create(5, 3, 8), 1);
  const uint8_t* f = image.FileImage();
  EXPECT_EQ(image.PaletteEntries(), 256);
  EXPECT_EQ(U32At(f + 10), 1078u);
  EXPECT_EQ(U32At(f + 14 + 32), 0u);
  EXPECT_EQ(U32At(f + 2), static_cast<uint32_t>(image.FileImageSize()));
  EXPECT_EQ(image.FileImageSize(), 1078 + 8 * 3);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(U32At(image.Palette() + 4 * i), 0u);
  // A small palette is kept at its size.
  const uint32_t grey[2] = {0x00000000, 0x00FFFFFF};
  // Creating again replaces the old picture. Two entries take 8 bytes, so the pixels start at 62,
  // and the count has to be written out since 0 would mean 256.
  ASSERT_EQ(image.Create(2, 2, 8, grey, 2), 1);
  EXPECT_EQ(U32At(image.FileImage() + 10), 54u + 8u);
  EXPECT_EQ(U32At(image.FileImage() + 14 + 32), 2u);
}

TEST(BmpImage, row_zero_is_the_top_of_the_picture_the_last_stored_row) {
  // Given pixels are packed bottom-up rows: the first row given is the bottom.
  const uint8_t rows[2][3] = {{1, 2, 3}, {4, 5, 6}};
  CBmpImage image;
  // The given rows are 3 bytes long without padding while the stored ones take 4, so they can't be
  // copied as one block. Bytes lie in the order blue, green, red: 4, 5, 6 reads as 0x060504.
  ASSERT_EQ(image.Create(1, 2, 24, nullptr, 0, rows), 1);
  EXPECT_EQ(image.GetPixel(0, 0), 0x060504u);
  EXPECT_EQ(image.GetPixel(0, 1), 0x030201u);
  EXPECT_EQ(image.GetPixel(1, 0), 0u) << "outside";
  EXPECT_EQ(image.GetPixel(0, -1), 0u);
  image.SetPixel(0, 0, 0xAABBCCDD);
  EXPECT_EQ(image.GetPixel(0, 0), 0xBBCCDDu) << "24 bits keep three bytes";
  EXPECT_EQ(image.Pixels()[image.Stride()], 0xDD) << "in the last stored row";
  image.SetPixel(5, 5, 1);  // ignored
}

TEST(BmpImage, transfers_convert_between_depths) {
  CBmpImage c24, c32, m8, out32, out8, out24;
  c24.Create(2, 1, 24);
  c24.SetPixel(0, 0, 0x123456);
  m8.Create(2, 1, 8);
  m8.SetPixel(0, 0, 0x80);
  c32.Create(2, 1, 32);
  c32.SetPixel(0, 0, 0x40ABCDEF);

  out32.Create(2, 1, 32);
  out32.SetPixel(0, 0, 0x11223344);
  ASSERT_EQ(out32.TransferAll(&m8, 0, 0), 1);
  EXPECT_EQ(out32.GetPixel(0, 0), 0x80223344u) << "a mask replaces only alpha";
  // The alpha of 0x80 left by the mask must not survive: a 24-bit source has none, so 0xFF is
  // written.
  out32.TransferAll(&c24, 0, 0);
  EXPECT_EQ(out32.GetPixel(0, 0), 0xFF123456u) << "24 bits become opaque";
  out8.Create(2, 1, 8);
  out8.TransferAll(&c32, 0, 0);
  EXPECT_EQ(out8.GetPixel(0, 0), 0x40u);
  out24.Create(2, 1, 24);
  out24.TransferAll(&c32, 0, 0);
  EXPECT_EQ(out24.GetPixel(0, 0), 0xABCDEFu);
  out24.SetPixel(0, 0, 7);
  // The call still returns 1, so its result doesn't tell whether pixels were written; the 7 put
  // there before shows that none were.
  EXPECT_EQ(out24.TransferAll(&m8, 0, 0), 1);
  EXPECT_EQ(out24.GetPixel(0, 0), 7u) << "8 with 24 copies nothing";
  CBmpImage same;
  same.Create(2, 1, 32);
  // The source is two pixels wide and is placed at x = 1, so its pixel 0 goes to 1 and its pixel 1
  // falls outside.
  same.TransferAll(&c32, 1, 0);  // clipped: only one pixel lands
  EXPECT_EQ(same.GetPixel(1, 0), c32.GetPixel(0, 0));
  EXPECT_EQ(same.GetPixel(0, 0), 0u);
  EXPECT_EQ(same.Transfer(nullptr, 0, 0, 1, 1, 0, 0), 0);
}

TEST(BmpImage, the_device_copy_holds_the_stored_rows_until_pixels_are_copied_in) {
  CBmpImage image;
  EXPECT_EQ(image.GetBitmap(), nullptr) << "no pixels, no copy";
  image.Create(3, 2, 24);
  image.SetPixel(0, 0, 0x102030);  // the top row, stored last
  const CBmpImage::Dib* dib = image.GetBitmap();
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(dib->width, 3);
  EXPECT_EQ(dib->height, 2);
  EXPECT_EQ(dib->bitsPerPixel, 24);
  // Three pixels take 9 bytes, padded to 12. The top row therefore starts at byte 12, in the order
  // blue, green, red.
  ASSERT_EQ(dib->bits.size(), 12u * 2);
  EXPECT_EQ(dib->bits[12], 0x30);
  EXPECT_EQ(dib->bits[13], 0x20);
  EXPECT_EQ(dib->bits[14], 0x10);
  EXPECT_EQ(image.GetBitmap(), dib) << "made once";

  // A copy into the image drops the old device copy; the next one shows it.
  CBmpImage source;
  source.Create(1, 1, 24);
  source.SetPixel(0, 0, 0xAABBCC);
  // dib must not be read after this call, as the copy it points to is gone; the checks ask for the
  // copy anew.
  image.TransferAll(&source, 0, 0);
  ASSERT_NE(image.GetBitmap(), nullptr);
  EXPECT_EQ(image.GetBitmap()->bits[12], 0xCC);
  image.FreeBitmap();
  image.ClearPixels();
  ASSERT_NE(image.GetBitmap(), nullptr);
  EXPECT_EQ(image.GetBitmap()->bits[12], 0) << "made again from the cleared pixels";
}

TEST(BmpImage, sub_images_and_area_averaged_scaling) {
  CBmpImage image;
  image.Create(2, 2, 32);
  image.SetPixel(0, 0, 0xFF000000);
  image.SetPixel(1, 0, 0xFF0000FF);
  image.SetPixel(0, 1, 0xFF00FF00);
  image.SetPixel(1, 1, 0x01FF0000);
  const auto one = image.CreateScaled(1, 1);
  ASSERT_TRUE(one);
  // Each colour is 255 in one of the four pixels: 255 / 4 = 63.75, rounded to 64 or 0x40. Alpha
  // doesn't weight the colours, or the red of the pixel with alpha 1 would almost vanish.
  EXPECT_EQ(one->GetPixel(0, 0), 0xC0404040u);  // (255*3 + 1) / 4 = 191.5 -> 192
  const auto wide = image.CreateScaled(4, 2);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->GetPixel(3, 0), 0xFF0000FFu);
  CBmpImage c24;
  c24.Create(2, 2, 24);
  EXPECT_FALSE(c24.CreateScaled(1, 1));

  const auto sub = image.CreateSubImage(1, 1, 2, 2);
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->BitsPerPixel(), 32);
  EXPECT_EQ(sub->GetPixel(0, 0), 0x01FF0000u);
  EXPECT_EQ(sub->GetPixel(1, 1), 0u) << "outside the source reads 0";
}

TEST(BmpImage, a_sub_image_holds_the_source_pixels_of_its_rectangle_and_0_where_it_leaves_the_source) {
  struct Rectangle {
    int x, y, w, h;
  };
  // Against the 5 x 4 source these are one rectangle inside, one over the top left corner, one
  // over the bottom right, one around the whole source, and two that miss it, to the right and
  // above.
  const Rectangle rectangles[] = {{1, 1, 3, 2}, {-2, -1, 4, 3}, {3, 2, 4, 4}, {-1, -1, 7, 6}, {6, 0, 2, 2}, {0, -5, 2, 3}};
  for (int bits : {8, 24, 32}) {
    CBmpImage source;
    ASSERT_EQ(source.Create(5, 4, bits), 1);
    // The pixel's number, 1 to 20, times 0x10203 differs for each pixel and is never 0, even in
    // its low byte, which runs from 3 to 60. A 0 read from outside thus can't be mistaken for a
    // source pixel.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) source.SetPixel(x, y, 0x9F000000u * (bits == 32) + 0x10203u * (y * 5 + x + 1));
    for (const Rectangle& r : rectangles) {
      SCOPED_TRACE(::testing::Message() << bits << " bits at " << r.x << "," << r.y << " " << r.w << "x" << r.h);
      const auto sub = source.CreateSubImage(r.x, r.y, r.w, r.h);
      ASSERT_TRUE(sub);
      for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) EXPECT_EQ(sub->GetPixel(x, y), source.GetPixel(r.x + x, r.y + y)) << x << "," << y;
    }
  }
}

TEST(BmpImage, sub_images_keep_the_palette_of_an_8_bit_file_whatever_its_colours_used_field) {
  uint32_t colours[256];
  // The entries all differ and entry 0 is 0x00400000, so neither a zeroed nor a shifted palette
  // could match.
  for (uint32_t i = 0; i < 256; ++i) colours[i] = 0x00010203u * i + 0x00400000u;
  struct Case {
    uint32_t coloursUsed;
    int entries;
  };
  for (const Case c : {Case{0, 256}, Case{256, 256}, Case{16, 16}}) {
    CBmpImage made;
    ASSERT_EQ(made.Create(4, 3, 8, colours, c.entries), 1);
    std::vector<uint8_t> file(made.FileImage(), made.FileImage() + made.FileImageSize());
    // The field is set in the bytes so that both forms of a full palette, 0 and 256, get read; 16
    // must stay 16 and not be widened.
    Put32(file, 14 + 32, c.coloursUsed);
    CBmpImage source;
    ASSERT_EQ(source.LoadFromMemory(file), 1) << c.coloursUsed;
    const auto sub = source.CreateSubImage(1, 1, 2, 2);
    ASSERT_TRUE(sub);
    ASSERT_EQ(sub->PaletteEntries(), c.entries) << c.coloursUsed;
    for (int i = 0; i < c.entries; ++i)
      ASSERT_EQ(U32At(sub->Palette() + 4 * i), colours[i]) << c.coloursUsed << " entry " << i;
  }
}

TEST(BmpImage, a_scaled_image_keeps_its_own_palette_after_the_source_is_gone) {
  const uint32_t colours[3] = {0x112233, 0x445566, 0x778899};
  CBmpImage made;
  ASSERT_EQ(made.Create(4, 4, 32, colours, 3), 1);
  auto source = std::make_unique<CBmpImage>();
  ASSERT_EQ(source->LoadFromMemoryCopy(made.FileImage(), made.FileImageSize()), 1);
  auto scaled = source->CreateScaled(2, 2);
  ASSERT_TRUE(scaled);
  source.reset();
  const uint8_t* own = scaled->FileImage();
  // This is asserted before the palette is read, so that a pointer into the destroyed source ends
  // the test instead of being followed. The 12 is three entries of 4 bytes.
  ASSERT_TRUE(scaled->Palette() >= own && scaled->Palette() + 12 <= own + scaled->FileImageSize())
      << "the palette lies in the scaled image's own file image";
  const auto sub = scaled->CreateSubImage(0, 0, 1, 1);
  ASSERT_TRUE(sub);
  ASSERT_EQ(sub->PaletteEntries(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(U32At(sub->Palette() + 4 * i), colours[i]);
}

TEST(BmpImage, accepted_image_sizes_and_a_file_round_trip) {
  for (int extra : {-1, 0, 2}) {
    std::vector<uint8_t> f = FileOf(3, 2, 24);
    // The image size field may be 0, the exact 24 bytes (two rows of 12), or 26 when two more
    // bytes really follow the rows.
    Put32(f, 14 + 20, extra < 0 ? 0u : static_cast<uint32_t>(12 * 2 + extra));
    if (extra == 2) f.resize(f.size() + 2);
    CBmpImage image;
    EXPECT_EQ(image.LoadFromMemory(f), 1) << extra;
  }
  testsupport::TempDir dir;
  const std::string path = dir.EnginePath("pic.bmp");
  CBmpImage image;
  image.Create(3, 2, 32);
  image.SetPixel(2, 1, 0x80FF8040);
  ASSERT_EQ(image.SaveToFile(path.c_str()), 1);
  CBmpImage read;
  ASSERT_EQ(read.LoadFromFile(path.c_str()), 1);
  EXPECT_EQ(read.GetPixel(2, 1), 0x80FF8040u);
  EXPECT_EQ(read.LoadFromFile(dir.EnginePath("missing.bmp").c_str()), 0);
  EXPECT_FALSE(read.HasFileImage()) << "a failed load leaves the image empty";
  testsupport::WriteFileBytes(dir.Path() / "text.bmp", "not a bitmap");
  EXPECT_EQ(read.LoadFromFile(dir.EnginePath("text.bmp").c_str()), 0);
  CBmpImage empty;
  EXPECT_EQ(empty.SaveToFile(path.c_str()), 0);
}

// The file before spoiling has 54 header bytes and 24 row bytes. Its info header starts at 14,
// where + 4 is the width, + 8 the height, + 14 the depth, + 16 the compression, + 20 the image
// size and + 32 the colours used.
TEST(BmpImage, hostile_headers_are_refused_and_leave_the_image_empty) {
  struct Case {
    const char* what;
    void (*spoil)(std::vector<uint8_t>&);
  };
  const Case cases[] = {
      {"empty block", [](std::vector<uint8_t>& f) { f.clear(); }},
      {"truncated headers", [](std::vector<uint8_t>& f) { f.resize(30); }},
      {"not BM", [](std::vector<uint8_t>& f) { f[0] = 'X'; }},
      {"info header size", [](std::vector<uint8_t>& f) { Put32(f, 14, 108); }},
      {"compressed", [](std::vector<uint8_t>& f) { Put32(f, 14 + 16, 1); }},
      {"16 bits", [](std::vector<uint8_t>& f) { f[14 + 14] = 16; }},
      {"zero width", [](std::vector<uint8_t>& f) { Put32(f, 14 + 4, 0); }},
      {"negative height", [](std::vector<uint8_t>& f) { Put32(f, 14 + 8, static_cast<uint32_t>(-2)); }},
      {"pixel offset past the end", [](std::vector<uint8_t>& f) { Put32(f, 10, 5000); }},
      {"pixel offset inside the headers", [](std::vector<uint8_t>& f) { Put32(f, 10, 20); }},
      {"rows beyond the block", [](std::vector<uint8_t>& f) { f.resize(f.size() - 1); }},
      {"height lie", [](std::vector<uint8_t>& f) { Put32(f, 14 + 8, 100000); }},
      {"width overflowing the stride", [](std::vector<uint8_t>& f) { Put32(f, 14 + 4, 0x7FFFFFFF); }},
      {"image size lie", [](std::vector<uint8_t>& f) { Put32(f, 14 + 20, 13); }},
      {"palette past the end", [](std::vector<uint8_t>& f) { Put32(f, 14 + 32, 200); }},
      {"sides whose row block wraps negative",
       [](std::vector<uint8_t>& f) {
         // The stride is about 3 x 2^31 and the row block about 3 x 2^62, which is negative as a
         // signed 64-bit number. A negative size would seem to fit even a file without rows, hence
         // the cut to 54 bytes.
         Put32(f, 14 + 4, 0x7FFFFFF0);
         Put32(f, 14 + 8, 0x7FFFFFF0);
         f.resize(54);
       }},
      {"side past the limit with its rows present",
       [](std::vector<uint8_t>& f) {
         // A row of 16385 x 3 = 49155 bytes is padded to 49156 and is there in full, so missing
         // rows can't be the reason for the refusal.
         Put32(f, 14 + 4, 16385);
         Put32(f, 14 + 8, 1);
         f.resize(54 + 16385 * 3 + 1);
       }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> f = FileOf(3, 2, 24);
    c.spoil(f);
    CBmpImage image;
    // A picture is put in first, so the checks below show that a refused load empties the image
    // and doesn't merely leave it untouched.
    image.Create(1, 1, 32);
    EXPECT_EQ(image.LoadFromMemory(f), 0) << c.what;
    EXPECT_FALSE(image.HasFileImage()) << c.what;
    EXPECT_EQ(image.Pixels(), nullptr) << c.what;
    EXPECT_EQ(image.GetPixel(0, 0), 0u) << c.what;
  }
  CBmpImage image;
  EXPECT_EQ(image.LoadFromMemoryCopy(nullptr, 10), 0);
}

}  // namespace

namespace {

TEST(ResampleAreaAverage, AveragesByOverlapAreaAndRoundsHalfUp) {
  // 2 x 2 -> 1 x 1: each byte the mean of four, plus 0.5, truncated.
  const uint8_t square[16] = {10, 0, 255, 1, 11, 0, 255, 1, 10, 0, 0, 2, 10, 0, 0, 2};
  uint8_t one[4] = {};
  ResampleAreaAverage(one, 1, 1, square, 2, 2);
  EXPECT_EQ(std::vector<int>(one, one + 4), (std::vector<int>{10, 0, 128, 2}));  // 10.25, 0, 127.5, 1.5

  // 3 x 1 -> 2 x 1: the middle pixel counts half to each side.
  const uint8_t row[12] = {0, 0, 0, 0, 90, 90, 90, 90, 180, 180, 180, 180};
  uint8_t two[8] = {};
  ResampleAreaAverage(two, 2, 1, row, 3, 1);
  EXPECT_EQ(two[0], 30);   // (0 x 1 + 90 x 0.5) / 1.5
  EXPECT_EQ(two[4], 150);  // (90 x 0.5 + 180 x 1) / 1.5

  // The same size copies unchanged.
  uint8_t copy[12] = {};
  ResampleAreaAverage(copy, 3, 1, row, 3, 1);
  EXPECT_EQ(std::vector<uint8_t>(copy, copy + 12), std::vector<uint8_t>(row, row + 12));
}

TEST(ResampleAreaAverage, AThumbnailToSlotSizeLeavesNoGapAtTheRightOrBottom) {
  // A uniform 137 x 101 picture stays uniform in every 69 x 51 pixel, and a
  // single bright corner pixel reaches the last destination pixel only.
  std::vector<uint8_t> src(137 * 101 * 4, 40);
  std::vector<uint8_t> dst(69 * 51 * 4, 0);
  ResampleAreaAverage(dst.data(), 69, 51, src.data(), 137, 101);
  EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](uint8_t b) { return b == 40; }));
  // This is column 136 of row 100, the last source pixel. A destination pixel spans 137 / 69 =
  // 1.986 columns and 101 / 51 = 1.980 rows, so the last one covers columns 135.01 to 137 and rows
  // 99.02 to 101. Its byte rises to about 40 + 215 / 3.93 = 94.7.
  src[(100 * 137 + 136) * 4] = 255;
  ResampleAreaAverage(dst.data(), 69, 51, src.data(), 137, 101);
  EXPECT_GT(dst[(50 * 69 + 68) * 4], 40);
  // The left and upper neighbours end at column 135.01 and row 99.02, short of the bright pixel,
  // so they must keep exactly 40.
  EXPECT_EQ(dst[(50 * 69 + 67) * 4], 40);
  EXPECT_EQ(dst[(49 * 69 + 68) * 4], 40);
}

}  // namespace
