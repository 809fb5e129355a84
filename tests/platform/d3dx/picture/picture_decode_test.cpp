// The PNG and JPEG decoders behind the texture loader: every layout a file
// may take decodes to its pixels, and damaged or oversized files are refused
// with a reason before they cost memory or time.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3dx/jpeg_decode.h"
#include "platform/d3dx/png_decode.h"
#include "tests/platform/d3dx/picture/picture_files.h"
#include "tests/support/allocation/largest_allocation.h"

namespace {

using picturefiles::Bytes;
using picturefiles::JpegSpec;
using picturefiles::MakeJpeg;
using picturefiles::MakePng;
using picturefiles::PngChunk;
using picturefiles::PngSpec;

// Each argument has to fit in 8 bits; a larger one would spill into the channel above.
uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// A few colours that differ in every channel from pixel to pixel.
uint32_t Channel(uint32_t x, uint32_t y, uint32_t c) { return (x * 37 + y * 91 + c * 53) & 0xFF; }

// Fills a PngSpec in one expression, so that a row of the case table can hold it. `samples` gives
// one value per channel of a pixel, in the order of the colour type, and the defaults mean no
// palette, no transparency and a single IDAT.
PngSpec Spec(uint32_t w, uint32_t h, uint8_t type, uint8_t depth, bool interlaced,
             std::function<std::vector<uint16_t>(uint32_t, uint32_t)> samples, Bytes palette = {},
             Bytes transparency = {}, int idatChunks = 1, bool emptyIdatFirst = false) {
  PngSpec spec;
  spec.width = w;
  spec.height = h;
  spec.colourType = type;
  spec.bitDepth = depth;
  spec.interlaced = interlaced;
  spec.samples = std::move(samples);
  spec.palette = std::move(palette);
  spec.transparency = std::move(transparency);
  spec.idatChunks = idatChunks;
  spec.emptyIdatFirst = emptyIdatFirst;
  return spec;
}

// The 604 MB IDAT header, then the start of a zlib stream.
const uint8_t kBigIdat[] = {0x24, 0x00, 0x00, 0x00, 'I', 'D', 'A', 'T', 0x78, 0x9C, 0x63, 0x60};

TEST(PictureDecode, png_files_of_every_colour_type_depth_and_layout_decode_to_their_pixels) {
  // Twelve bytes make four RGB entries, as many as a 2-bit index can name.
  const Bytes palette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  const struct {
    const char* what;
    PngSpec spec;
    std::function<uint32_t(uint32_t, uint32_t)> expected;
  } cases[] = {
      {"RGBA 8-bit", Spec(3, 2, 6, 8, false, [](uint32_t x, uint32_t y) {
         return std::vector<uint16_t>{uint16_t(Channel(x, y, 0)), uint16_t(Channel(x, y, 1)), uint16_t(Channel(x, y, 2)),
                                      uint16_t(Channel(x, y, 3))};
       }),
       [](uint32_t x, uint32_t y) { return Argb(Channel(x, y, 3), Channel(x, y, 0), Channel(x, y, 1), Channel(x, y, 2)); }},
      {"RGB 8-bit, opaque", Spec(3, 2, 2, 8, false, [](uint32_t x, uint32_t y) {
         return std::vector<uint16_t>{uint16_t(Channel(x, y, 0)), uint16_t(Channel(x, y, 1)), uint16_t(Channel(x, y, 2))};
       }),
       [](uint32_t x, uint32_t y) { return Argb(0xFF, Channel(x, y, 0), Channel(x, y, 1), Channel(x, y, 2)); }},
      {"grey 16-bit", Spec(2, 2, 0, 16, false, [](uint32_t x, uint32_t y) {
         // The low byte is filler that must not reach the 8-bit result: a sample of 0x257F has to
         // come out as 0x25.
         return std::vector<uint16_t>{uint16_t(Channel(x, y, 0) << 8 | 0x7F)};
       }),
       [](uint32_t x, uint32_t y) { return Argb(0xFF, Channel(x, y, 0), Channel(x, y, 0), Channel(x, y, 0)); }},
      {"grey 1-bit across a byte", Spec(11, 2, 0, 1, false, [](uint32_t x, uint32_t y) {
         // Eleven pixels take two bytes a row, with five spare bits at the end that must not turn
         // into pixels. A set bit has to widen to 255, not stay 1.
         return std::vector<uint16_t>{uint16_t((x + y) % 3 == 0)};
       }),
       [](uint32_t x, uint32_t y) { return (x + y) % 3 == 0 ? 0xFFFFFFFFu : 0xFF000000u; }},
      {"grey and alpha 8-bit", Spec(2, 3, 4, 8, false, [](uint32_t x, uint32_t y) {
         // Grey comes first and alpha second; the grey value then goes to all three colour
         // channels.
         return std::vector<uint16_t>{uint16_t(Channel(x, y, 0)), uint16_t(Channel(x, y, 1))};
       }),
       [](uint32_t x, uint32_t y) { return Argb(Channel(x, y, 1), Channel(x, y, 0), Channel(x, y, 0), Channel(x, y, 0)); }},
      {"2-bit palette with a transparent entry", Spec(5, 2, 3, 2, false, [](uint32_t x, uint32_t y) {
         // Five 2-bit indices take ten bits, so the rows here run over a byte boundary too.
         return std::vector<uint16_t>{uint16_t((x + y) % 4)};
       }, palette, {0xFF, 0x40}),
       [](uint32_t x, uint32_t y) {
         // The transparency list has two entries for four colours. Entry 1 takes alpha 0x40, and
         // entries 2 and 3, past the end of the list, stay opaque.
         const uint32_t argb[4] = {0xFF000000, 0x40FF0000, 0xFF00FF00, 0xFF0000FF};
         return argb[(x + y) % 4];
       }},
      {"interlaced RGBA over every pass", Spec(9, 9, 6, 8, true, [](uint32_t x, uint32_t y) {
         // At nine pixels a side none of the seven Adam7 passes is empty, and the first holds
         // columns and rows 0 and 8.
         return std::vector<uint16_t>{uint16_t(Channel(x, y, 0)), uint16_t(Channel(x, y, 1)), uint16_t(Channel(x, y, 2)),
                                      uint16_t(Channel(x, y, 3))};
       }),
       [](uint32_t x, uint32_t y) { return Argb(Channel(x, y, 3), Channel(x, y, 0), Channel(x, y, 1), Channel(x, y, 2)); }},
      {"interlaced RGB taller than the first rows held", Spec(21, 150, 2, 8, true, [](uint32_t x, uint32_t y) {
         // The first pass already reaches row 144, far below the first 64 rows, and the later
         // passes fill in between. Pixels placed early have to survive while the picture grows.
         return std::vector<uint16_t>{uint16_t(Channel(x, y, 0)), uint16_t(Channel(x, y, 1)), uint16_t(Channel(x, y, 2))};
       }),
       [](uint32_t x, uint32_t y) { return Argb(0xFF, Channel(x, y, 0), Channel(x, y, 1), Channel(x, y, 2)); }},
      {"pixels over an empty IDAT and three more", Spec(4, 4, 2, 8, false, [](uint32_t x, uint32_t y) {
         // The chunks carry one zlib stream cut into pieces, so the decoder has to go on across
         // chunk borders and may not take an empty chunk for the end.
         return std::vector<uint16_t>{uint16_t(Channel(x, y, 0)), uint16_t(Channel(x, y, 1)), uint16_t(Channel(x, y, 2))};
       }, {}, {}, 3, true),
       [](uint32_t x, uint32_t y) { return Argb(0xFF, Channel(x, y, 0), Channel(x, y, 1), Channel(x, y, 2)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes file = MakePng(c.spec);
    d3dx::Picture picture;
    std::string error;
    // Stops the test here on failure, since the checks below index the pixel array.
    ASSERT_TRUE(d3dx::DecodePng(file.data(), file.size(), &picture, &error)) << error;
    ASSERT_EQ(picture.width, c.spec.width);
    ASSERT_EQ(picture.height, c.spec.height);
    for (uint32_t y = 0; y < picture.height; ++y)
      for (uint32_t x = 0; x < picture.width; ++x)
        EXPECT_EQ(picture.argb[y * picture.width + x], c.expected(x, y)) << x << "," << y;
  }
}

// A small valid RGB picture for the damage tests; fields not set here keep PngSpec's defaults.
PngSpec Rgb(uint32_t width, uint32_t height) {
  PngSpec spec;
  spec.width = width;
  spec.height = height;
  spec.colourType = 2;
  spec.samples = [](uint32_t x, uint32_t y) {
    return std::vector<uint16_t>{uint16_t(Channel(x, y, 0)), uint16_t(Channel(x, y, 1)), uint16_t(Channel(x, y, 2))};
  };
  return spec;
}

// A refusal has three parts: a false result, a reason in words and no pixels left in the picture.
// These are EXPECTs, so a loop over many files goes on past a failure.
void ExpectPngRefused(const Bytes& file, const char* what) {
  d3dx::Picture picture;
  std::string error;
  EXPECT_FALSE(d3dx::DecodePng(file.data(), file.size(), &picture, &error)) << what;
  EXPECT_FALSE(error.empty()) << what;
  EXPECT_TRUE(picture.argb.empty()) << what;
}

TEST(PictureDecode, damaged_or_oversized_png_files_are_refused_with_a_reason) {
  const Bytes good = MakePng(Rgb(16, 16));
  // Every cut before the end chunk: the pixels are incomplete or unchecked.
  const size_t endChunk = good.size() - 12;
  // The end chunk is 12 bytes: length, type and checksum with no data. Stopping before it means
  // that even the longest cut lacks the last byte of the IDAT's checksum, and the loop begins with
  // an empty file.
  for (size_t n = 0; n < endChunk; ++n) ExpectPngRefused(Bytes(good.begin(), good.begin() + n), "a cut file");

  Bytes badChecksum = good;
  // One flipped bit leaves the pixel data whole, so nothing but a comparison of the checksum can
  // notice it.
  badChecksum[endChunk - 1] ^= 0x01;  // the IDAT's checksum
  ExpectPngRefused(badChecksum, "an IDAT with a wrong checksum");

  // The signature takes 8 bytes and the IHDR 25: length, type, 13 bytes of data and checksum.
  const Bytes head(good.begin(), good.begin() + 33);  // signature and IHDR
  // Puts the given chunks after a valid 16 x 16 header, so what follows the header is the sole
  // reason for a refusal.
  auto withChunks = [&head](std::initializer_list<Bytes> chunks) {
    Bytes f = head;
    for (const Bytes& c : chunks) f.insert(f.end(), c.begin(), c.end());
    return f;
  };
  // An IDAT that declares 604 MB and holds a few bytes.
  Bytes bigIdat = head;
  bigIdat.insert(bigIdat.end(), std::begin(kBigIdat), std::end(kBigIdat));
  // Zeros pad the file to 84 bytes, so the declared length runs far past what is there.
  bigIdat.resize(84, 0);
  ExpectPngRefused(bigIdat, "an IDAT declaring 604 MB");

  // A whole zlib stream that holds half the rows.
  Bytes halfRaw(8 * (1 + 16 * 3), 0);
  // Eight rows of a filter byte and 48 colour bytes are 392 zeros, which pack into far less than
  // 256 bytes.
  Bytes halfPacked(256);
  // Goes in as the room available and comes out as the length used. The buffer is cut to that
  // length, so the chunk holds a complete stream and the row count is the one thing wrong.
  uLongf packedSize = halfPacked.size();
  compress2(halfPacked.data(), &packedSize, halfRaw.data(), static_cast<uLong>(halfRaw.size()), 9);
  halfPacked.resize(packedSize);
  ExpectPngRefused(withChunks({PngChunk("IDAT", halfPacked), PngChunk("IEND", {})}), "too few rows");
  ExpectPngRefused(withChunks({PngChunk("IEND", {})}), "no IDAT at all");

  // The first case stays within the side limit and fails on its pixel count, 67,108,864. The
  // second has few pixels but one side too long.
  const struct {
    const char* what;
    uint32_t width, height;
  } sides[] = {{"8192 x 8192 pixels", 8192, 8192}, {"a side over 8192", 9000, 1}, {"a side of 0", 0, 16}};
  for (const auto& s : sides) {
    Bytes f = picturefiles::PngSignature();
    const Bytes ihdr = picturefiles::PngHeader(s.width, s.height, 8, 2, false);
    f.insert(f.end(), ihdr.begin(), ihdr.end());
    // The IDAT and end chunk of the good file, taken from just after its header, so the sizes in
    // the new header are what gets refused.
    const Bytes rest(good.begin() + 33, good.end());
    f.insert(f.end(), rest.begin(), rest.end());
    ExpectPngRefused(f, s.what);
  }
}

// A file declaring the largest picture whose data ends after a few rows
// costs about those rows, interlaced or not: the first pass of an interlaced
// one reaches down the picture as its data goes.
TEST(PictureDecode, a_png_whose_data_ends_early_costs_the_rows_it_reached_interlaced_or_not) {
  for (const bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "not interlaced");
    Bytes f = picturefiles::PngSignature();
    // Colour type 6 at depth 8 is four bytes a pixel, so a full row is 16,384 bytes.
    const Bytes ihdr = picturefiles::PngHeader(4096, 4096, 8, 6, interlaced);
    f.insert(f.end(), ihdr.begin(), ihdr.end());
    // Three rows of the first pass (an eighth of the width when interlaced).
    Bytes raw(3 * (1 + (interlaced ? 512 : 4096) * 4), 0);
    // The three rows are 49,155 bytes, or 6,147 when interlaced. compressBound gives the room zlib
    // may need in the worst case.
    Bytes packed(compressBound(uLong(raw.size())));
    uLongf packedSize = packed.size();
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9);
    packed.resize(packedSize);
    for (const Bytes& chunk : {PngChunk("IDAT", packed), PngChunk("IEND", {})}) f.insert(f.end(), chunk.begin(), chunk.end());
    // Reset after the file is built, so that the test's own buffers don't count towards the
    // decoder's largest allocation.
    testsupport::ResetLargestAllocation();
    // The limit below is 64 full rows, 1 MiB, plus 64 KiB to spare. When interlaced, the three
    // rows land on picture rows 0, 8 and 16, still within those 64.
    ExpectPngRefused(f, "too few rows");
    // The first 64 rows held; the whole picture would be 64 MiB.
    EXPECT_LE(testsupport::LargestAllocation(), size_t{4096} * 4 * 64 + 65536);
  }
}

JpegSpec Blocks(uint32_t width, uint32_t height, JpegSpec::Colour colour, bool progressive) {
  JpegSpec spec;
  spec.width = width;
  spec.height = height;
  spec.colour = colour;
  spec.progressive = progressive;
  // Flat 8 x 8 blocks, so the decoded colours stay close to these.
  spec.rgb = [](uint32_t x, uint32_t y) {
    // Block columns alternate between two colours, and odd block rows flip the top two bits of
    // green: 0x2040C0 becomes 0x2080C0 and 0xE02010 becomes 0xE0E010. That gives four colours in
    // all.
    const uint32_t bx = x / 8, by = y / 8;
    return (bx % 2 ? 0xE02010u : 0x2040C0u) ^ (by % 2 ? 0x00C000u : 0u);
  };
  return spec;
}

// Compares byte by byte, alpha included, so an error in one channel can't be hidden by another.
// The tolerance is inclusive: with 8, 0x40 matches 0x48 but not 0x49. The casts to int keep the
// difference from wrapping below zero.
bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int k = 0; k < 32; k += 8)
    if (std::abs(int((a >> k) & 0xFF) - int((b >> k) & 0xFF)) > tolerance) return false;
  return true;
}

TEST(PictureDecode, jpeg_files_of_every_colour_model_decode_close_to_their_colours) {
  using Colour = JpegSpec::Colour;
  const struct {
    const char* what;
    JpegSpec spec;
  } cases[] = {
      {"colour, baseline", Blocks(24, 16, Colour::kYCbCr, false)},
      {"colour, progressive", Blocks(24, 16, Colour::kYCbCr, true)},
      {"greyscale", Blocks(16, 16, Colour::kGrey, false)},
      {"CMYK as Adobe writes it", Blocks(16, 24, Colour::kCmyk, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes file = MakeJpeg(c.spec);
    d3dx::Picture picture;
    std::string error;
    ASSERT_TRUE(d3dx::DecodeJpeg(file.data(), file.size(), &picture, &error)) << error;
    ASSERT_EQ(picture.width, c.spec.width);
    ASSERT_EQ(picture.height, c.spec.height);
    // One pixel per block, at offset 3 in both directions, keeps away from the block edges, where
    // neighbouring colours may mix.
    for (uint32_t y = 3; y < picture.height; y += 8)
      for (uint32_t x = 3; x < picture.width; x += 8) {
        uint32_t expected = 0xFF000000u | c.spec.rgb(x, y);
        // The grey expected is the green byte of the block colour, copied to all three channels:
        // 0x2040C0 gives 0xFF404040.
        if (c.spec.colour == Colour::kGrey) expected = 0xFF000000u | ((expected >> 8) & 0xFF) * 0x010101u;
        EXPECT_TRUE(Near(picture.argb[y * picture.width + x], expected, 8))
            << std::hex << picture.argb[y * picture.width + x] << " for " << expected;
      }
  }
}

// The extra `reason` is text the message has to contain. It tells a refusal for the intended cause
// from one for some other fault in the same file.
void ExpectJpegRefused(const Bytes& file, const std::string& what, const char* reason = nullptr) {
  d3dx::Picture picture;
  std::string error;
  EXPECT_FALSE(d3dx::DecodeJpeg(file.data(), file.size(), &picture, &error)) << what;
  EXPECT_FALSE(error.empty()) << what;
  if (reason) {
    EXPECT_NE(error.find(reason), std::string::npos) << what << ": " << error;
  }
  EXPECT_TRUE(picture.argb.empty()) << what;
}

TEST(PictureDecode, damaged_or_oversized_jpeg_files_are_refused_at_the_first_fault) {
  using Colour = JpegSpec::Colour;
  // A Huffman table whose code counts add up to far more codes than it holds.
  Bytes table = {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x13, 0x00};
  // The sixteen count bytes are all 255, and 16 * 255 = 4080. The declared length of 19 covers
  // itself, the table number and the counts, leaving no room for a single symbol.
  table.resize(23, 0xFF);
  ExpectJpegRefused(table, "a Huffman table of 4080 codes in 23 bytes");

  // Large pictures cut a little way in, as a broken download leaves them.
  for (bool progressive : {false, true}) {
    // Just 702 bytes are kept, so the headers promise 4096 x 4096 pixels with next to no data
    // behind them.
    const Bytes big = MakeJpeg(Blocks(4096, 4096, Colour::kYCbCr, progressive));
    ExpectJpegRefused(Bytes(big.begin(), big.begin() + 702), progressive ? "a cut progressive 4096²" : "a cut 4096²");
  }
  const Bytes small = MakeJpeg(Blocks(32, 32, Colour::kYCbCr, false));
  // Tries every seventh length, from an empty file upwards, so the cuts fall within headers and
  // tables as well as in the scan.
  for (size_t n = 0; n < small.size(); n += 7)
    ExpectJpegRefused(Bytes(small.begin(), small.begin() + n), "cut at " + std::to_string(n));
  // The scan stops halfway at an end marker.
  size_t scan = 2;
  while (scan + 1 < small.size() && !(small[scan] == 0xFF && small[scan + 1] == 0xDA)) ++scan;
  // Makes sure the start-of-scan marker was found; without it the halfway point below would not
  // lie in the scan data.
  ASSERT_LT(scan + 1, small.size());
  // The middle between the scan marker and the end of the file: a marker at 600 in a file of 1,000
  // bytes would cut at 800. The end marker added next makes the file look finished.
  Bytes early(small.begin(), small.begin() + (scan + small.size()) / 2);
  early.push_back(0xFF);
  early.push_back(0xD9);
  ExpectJpegRefused(early, "a scan ended early by its end marker");

  // Sides beyond the texture limits, before any pixel is decoded.
  for (const auto& [w, h] : {std::pair{8192u, 8192u}, std::pair{9000u, 8u}}) {
    // Starts from a fresh copy for each size, and the loop patches the first frame header it
    // meets. After the marker come two length bytes and one for precision, so the height is at
    // offset 5 and the width at 7, high byte first: 9000 is stored as 0x23, 0x28.
    Bytes f = small;
    for (size_t i = 2; i + 8 < f.size(); ++i)
      if (f[i] == 0xFF && f[i + 1] == 0xC0) {  // the frame header: height then width
        f[i + 5] = uint8_t(h >> 8);
        f[i + 6] = uint8_t(h);
        f[i + 7] = uint8_t(w >> 8);
        f[i + 8] = uint8_t(w);
        break;
      }
    // The scan data still belongs to a 32 x 32 picture, so decoding it would fail as well. Asking
    // for this text shows that the size check came first.
    ExpectJpegRefused(f, std::to_string(w) + " x " + std::to_string(h), "more pixels");
  }

  // A progressive file of 568 scans over a small picture.
  JpegSpec many = Blocks(16, 16, Colour::kYCbCr, false);
  // The picture is just 16 x 16, so its size gives no cause for refusal and the message has to
  // name the scans.
  many.scans = picturefiles::ManyScans();
  ExpectJpegRefused(MakeJpeg(many), "568 scans", "scans");
}

}  // namespace
