// BMP files: every decoded depth comes out upright and in the right colours, and
// headers that point outside the file or describe what is not decoded are refused.
#include "platform/d3dx/bmp_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/d3dx/bmp/bmp_builder.h"

using d3dx::BmpError;
using d3dx::BmpLayout;
using testsupport::BmpSpec;
using testsupport::BuildBmp;
using testsupport::PutU16;
using testsupport::PutU32;

namespace {

// A 4 x 3 picture whose colour tells its position: red = 60 x, green = 100 y,
// blue constant, in each depth's own encoding.
uint32_t Rgb(int x, int y) { return (static_cast<uint32_t>(60 * x) << 16) | ((100u * y) << 8) | 0x40; }

// Pairs the picture to store with the colours that must come back. Both functions count y from the
// top, whatever the row order in the file.
struct DepthCase {
  const char* name;
  BmpSpec spec;
  // Expected 0xAARRGGBB at (x, y).
  std::function<uint32_t(int, int)> expected;
};

// Each block describes one way to store a picture. All the expected colours are fully opaque,
// because these cases are decoded without asking for alpha.
std::vector<DepthCase> DepthCases() {
  std::vector<DepthCase> cases;
  {
    BmpSpec s;
    s.bits = 24;
    s.pixel = Rgb;
    cases.push_back({"24 bits bottom-up", s, [](int x, int y) { return 0xFF000000u | Rgb(x, y); }});
    // Same pixels with the rows stored top first. The case pushed before holds its own copy of the
    // spec, so changing s here doesn't affect it, and both must decode to the same picture.
    s.height = -3;
    cases.push_back({"24 bits top-down", s, [](int x, int y) { return 0xFF000000u | Rgb(x, y); }});
  }
  {
    BmpSpec s;
    s.bits = 32;
    // The fourth byte of each pixel is 0 here, yet the result has to be opaque.
    s.pixel = Rgb;
    cases.push_back({"32 bits", s, [](int x, int y) { return 0xFF000000u | Rgb(x, y); }});
  }
  {
    // 5-6-5 bit fields: full-scale channels stay full scale.
    BmpSpec s;
    s.bits = 16;
    s.compression = 3;
    s.masks[0] = 0xF800;
    s.masks[1] = 0x07E0;
    s.masks[2] = 0x001F;
    // Pure red is 31 in a 5-bit field and must widen to 0xFF. A plain shift by three would give
    // only 0xF8.
    s.pixel = [](int x, int) { return x == 0 ? 0xF800u : x == 1 ? 0x07E0u : x == 2 ? 0x001Fu : 0u; };
    cases.push_back({"16 bits 5-6-5", s, [](int x, int) {
                       return x == 0 ? 0xFFFF0000u : x == 1 ? 0xFF00FF00u : x == 2 ? 0xFF0000FFu : 0xFF000000u;
                     }});
  }
  {
    BmpSpec s;
    s.bits = 16;
    // With compression 0 no masks are stored, so the reader has to assume five bits for each
    // channel: 0x7C00 is full red and 0x03E0 full green.
    s.pixel = [](int x, int) { return x == 0 ? 0x7C00u : x == 1 ? 0x03E0u : 0x001Fu; };
    cases.push_back({"16 bits 5-5-5", s, [](int x, int) {
                       return x == 0 ? 0xFFFF0000u : x == 1 ? 0xFF00FF00u : 0xFF0000FFu;
                     }});
  }
  {
    BmpSpec s;
    s.bits = 8;
    s.width = 5;  // rows need padding
    // Fifteen entries, one for each of the 5 x 3 pixels, instead of the 256 that 8 bits can index.
    // The largest, 14 * 0x010203, is 0x0E1C2A, so no channel carries into the next.
    for (uint32_t i = 0; i < 15; ++i) s.palette.push_back(0x010203u * i);
    s.pixel = [](int x, int y) { return static_cast<uint32_t>(y * 5 + x); };
    cases.push_back({"8 bits with a short colour table", s,
                     [](int x, int y) { return 0xFF000000u | (0x010203u * (y * 5 + x)); }});
  }
  {
    BmpSpec s;
    s.bits = 4;
    // An odd width leaves the last byte of each row half used. The first pixel of a byte is in its
    // upper four bits.
    s.width = 3;
    for (uint32_t i = 0; i < 16; ++i) s.palette.push_back(0x110000u * i);
    s.pixel = [](int x, int y) { return static_cast<uint32_t>(y * 3 + x); };
    cases.push_back({"4 bits", s, [](int x, int y) { return 0xFF000000u | (0x110000u * (y * 3 + x)); }});
  }
  {
    BmpSpec s;
    s.bits = 1;
    // Ten pixels need a second byte, of which only the top two bits are used.
    s.width = 10;
    s.palette = {0x000000, 0xFFFFFF};
    s.pixel = [](int x, int y) { return static_cast<uint32_t>((x + y) % 2); };
    cases.push_back({"1 bit", s, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; }});
  }
  {
    // A version-5 header (124 bytes) with its masks inside it.
    BmpSpec s;
    s.bits = 32;
    s.compression = 3;
    // The masks land at the same offset as after a 40-byte header, but now inside the header, so
    // no extra 12 bytes come before the pixels.
    s.infoSize = 124;
    s.masks[0] = 0x00FF0000;
    s.masks[1] = 0x0000FF00;
    s.masks[2] = 0x000000FF;
    s.pixel = Rgb;
    cases.push_back({"32 bits, version-5 header", s, [](int x, int y) { return 0xFF000000u | Rgb(x, y); }});
  }
  {
    // Byte-wide channels in other places than the usual ones.
    BmpSpec s;
    s.bits = 32;
    s.compression = 3;
    // Red is in the second byte, green in the third and blue in the top one, where a plain 32-bit
    // file would have alpha.
    s.masks[0] = 0x0000FF00;
    s.masks[1] = 0x00FF0000;
    s.masks[2] = 0xFF000000;
    s.pixel = [](int x, int y) {
      const uint32_t c = Rgb(x, y);
      // At (1, 1) the colour 0x3C6440 is stored as 0x40643C00 and must come back as 0xFF3C6440.
      return ((c >> 16 & 0xFF) << 8) | ((c >> 8 & 0xFF) << 16) | ((c & 0xFF) << 24);
    };
    cases.push_back({"32 bits, byte-wide masks moved", s, [](int x, int y) { return 0xFF000000u | Rgb(x, y); }});
  }
  return cases;
}

TEST(BmpFile, every_decoded_depth_comes_out_upright_in_its_own_colours) {
  for (const DepthCase& c : DepthCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> file = BuildBmp(c.spec);
    BmpLayout layout;
    ASSERT_EQ(d3dx::ParseBmp(file.data(), file.size(), &layout), BmpError::kNone);
    EXPECT_EQ(layout.width, c.spec.width);
    // A stored height of -3 is reported as 3, so callers need not handle the sign.
    EXPECT_EQ(layout.height, 3);
    const std::vector<uint32_t> pixels = d3dx::DecodeBmp(file.data(), file.size(), layout);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(c.spec.width) * 3);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < c.spec.width; ++x) {
        EXPECT_EQ(pixels[y * c.spec.width + x], c.expected(x, y)) << "at " << x << "," << y;
      }
    }
  }
}

// Describes the alpha stored in the file, what the caller asks for, and the alpha that must come
// out.
struct AlphaCase {
  const char* name;
  std::function<uint32_t(int, int)> storedAlpha;  // the fourth byte of each pixel
  d3dx::BmpAlpha alpha;
  std::function<uint32_t(int, int)> expectedAlpha;
};

TEST(BmpFile, plain_32_bit_rows_keep_their_fourth_byte_as_alpha_unless_it_is_0_everywhere) {
  // In the first case some pixels keep alpha 0 because others are not 0. In the second the whole
  // picture has 0, which would make it invisible, so it becomes opaque. In the third the caller
  // wants an opaque picture and the stored values are ignored.
  const AlphaCase cases[] = {
      {"alpha in some pixels", [](int x, int y) { return (x + y) % 2 ? 0x80u : 0u; }, d3dx::BmpAlpha::kFromFile,
       [](int x, int y) { return (x + y) % 2 ? 0x80u : 0u; }},
      {"alpha 0 everywhere", [](int, int) { return 0u; }, d3dx::BmpAlpha::kFromFile, [](int, int) { return 0xFFu; }},
      {"alpha not asked for", [](int x, int) { return 0x10u * x; }, d3dx::BmpAlpha::kOpaque,
       [](int, int) { return 0xFFu; }},
  };
  for (const AlphaCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both row orders are tried, since the alpha has to stay with its own pixel when the rows are
    // turned upright.
    for (int height : {3, -3}) {
      BmpSpec s;
      s.bits = 32;
      s.width = 5;
      s.height = height;
      s.pixel = [&](int x, int y) { return c.storedAlpha(x, y) << 24 | Rgb(x, y); };
      const std::vector<uint8_t> file = BuildBmp(s);
      BmpLayout layout;
      ASSERT_EQ(d3dx::ParseBmp(file.data(), file.size(), &layout), BmpError::kNone);
      const std::vector<uint32_t> pixels = d3dx::DecodeBmp(file.data(), file.size(), layout, c.alpha);
      ASSERT_EQ(pixels.size(), 15u);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
          EXPECT_EQ(pixels[y * 5 + x], c.expectedAlpha(x, y) << 24 | Rgb(x, y)) << "at " << x << "," << y;
    }
  }
}

TEST(BmpFile, a_palette_index_past_the_colour_table_shows_black) {
  BmpSpec s;
  s.bits = 8;
  s.palette = {0x123456, 0x654321};
  // Index 200 is far past the two entries. The file is still accepted, and such pixels become
  // opaque black rather than a read beyond the table.
  s.pixel = [](int x, int) { return x == 0 ? 1u : 200u; };
  const std::vector<uint8_t> file = BuildBmp(s);
  BmpLayout layout;
  ASSERT_EQ(d3dx::ParseBmp(file.data(), file.size(), &layout), BmpError::kNone);
  const std::vector<uint32_t> pixels = d3dx::DecodeBmp(file.data(), file.size(), layout);
  EXPECT_EQ(pixels[0], 0xFF654321u);
  EXPECT_EQ(pixels[1], 0xFF000000u);
}

// One change to an intact file and the error it must cause.
struct BrokenCase {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> breakIt;
  BmpError expected;
};

TEST(BmpFile, headers_that_do_not_describe_pixels_inside_the_file_are_refused) {
  // Offsets used by the changes: 10 is the pixel offset, 14 the header size, 18 and 22 the width
  // and height, 26 the planes, 28 the bits per pixel, 30 the compression and 46 the number of
  // colours used. The intact file has 54 bytes of headers and three rows of 12 bytes, 90 in all.
  const BrokenCase cases[] = {
      {"shorter than the shortest headers", [](auto& b) { b.resize(25); }, BmpError::kTooSmall},
      {"cut inside the info header", [](auto& b) { b.resize(53); }, BmpError::kBadInfoHeader},
      {"no BM signature", [](auto& b) { b[0] = 'P'; }, BmpError::kNoSignature},
      {"unknown header size", [](auto& b) { PutU32(b, 14, 41); }, BmpError::kBadInfoHeader},
      {"header longer than the file", [](auto& b) { PutU32(b, 14, 124); b.resize(100); },
       BmpError::kBadInfoHeader},
      {"two planes", [](auto& b) { PutU16(b, 26, 2); }, BmpError::kBadInfoHeader},
      {"width 0", [](auto& b) { PutU32(b, 18, 0); }, BmpError::kBadDimensions},
      {"negative width", [](auto& b) { PutU32(b, 18, static_cast<uint32_t>(-4)); }, BmpError::kBadDimensions},
      {"height 0", [](auto& b) { PutU32(b, 22, 0); }, BmpError::kBadDimensions},
      {"most negative height", [](auto& b) { PutU32(b, 22, 0x80000000u); }, BmpError::kBadDimensions},
      {"huge width", [](auto& b) { PutU32(b, 18, 0x40000000u); }, BmpError::kBadDimensions},
      {"sides in range but a picture of 1 Gi pixels",
       [](auto& b) {
         // At 1 bit per pixel a row takes 2048 bytes and the file about 32 MiB, but decoding 16384
         // x 16384 pixels to four bytes each would need 1 GiB.
         PutU32(b, 18, 16384);
         PutU32(b, 22, 16384);
         PutU16(b, 28, 1);
         PutU32(b, 46, 0);
         // The file really holds all its pixels, so the size of the picture is the only reason
         // left to refuse it. The 8 bytes are the two colour entries that a used count of 0 stands
         // for at this depth.
         b.resize(14 + 40 + 8 + 16384 / 8 * 16384);  // every pixel present
         PutU32(b, 10, 14 + 40 + 8);
       },
       BmpError::kBadDimensions},
      {"7 bits per pixel", [](auto& b) { PutU16(b, 28, 7); }, BmpError::kUnsupportedFormat},
      {"run-length compressed", [](auto& b) { PutU32(b, 30, 1); }, BmpError::kUnsupportedFormat},
      {"bit fields on 24 bits", [](auto& b) { PutU32(b, 30, 3); }, BmpError::kUnsupportedFormat},
      {"pixel offset beyond the file", [](auto& b) { PutU32(b, 10, static_cast<uint32_t>(b.size() + 1)); },
       BmpError::kPixelsOutside},
      {"pixel offset that wraps a 32-bit sum", [](auto& b) { PutU32(b, 10, 0xFFFFFFF0u); },
       BmpError::kPixelsOutside},
      {"pixels truncated by one byte", [](auto& b) { b.pop_back(); }, BmpError::kPixelsOutside},
      {"pixel offset inside the header", [](auto& b) { PutU32(b, 10, 20); }, BmpError::kPixelsOutside},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    BmpSpec s;
    s.pixel = Rgb;
    // Built anew for each case, so one change can't carry over into the next.
    std::vector<uint8_t> file = BuildBmp(s);
    c.breakIt(file);
    // The layout pointer may be null when only the verdict is wanted.
    EXPECT_EQ(d3dx::ParseBmp(file.data(), file.size(), nullptr), c.expected);
  }
}

TEST(BmpFile, colour_tables_and_masks_must_be_there_and_in_range) {
  BmpSpec paletted;
  paletted.bits = 8;
  paletted.palette.assign(4, 0x808080);
  {
    std::vector<uint8_t> b = BuildBmp(paletted);
    PutU32(b, 46, 257);  // more colours than 8 bits can index
    EXPECT_EQ(d3dx::ParseBmp(b.data(), b.size(), nullptr), BmpError::kBadColorTable);
  }
  {
    // A full table of 256 entries claimed by a used count of 0, but the
    // pixels start right after the four entries that are there.
    std::vector<uint8_t> b = BuildBmp(paletted);
    // A used count of 0 means the full table, which would end at 14 + 40 + 1024 = 1078. The pixels
    // start at 14 + 40 + 16 = 70, so the table would run into them.
    PutU32(b, 46, 0);
    EXPECT_EQ(d3dx::ParseBmp(b.data(), b.size(), nullptr), BmpError::kBadColorTable);
  }
  BmpSpec fields;
  fields.bits = 32;
  fields.compression = 3;
  fields.masks[0] = 0xFF0000;
  // With an empty green mask there are no bits to take that channel from, and the file must be
  // refused even though its pixels are all present.
  fields.masks[1] = 0;
  fields.masks[2] = 0xFF;
  {
    std::vector<uint8_t> b = BuildBmp(fields);
    EXPECT_EQ(d3dx::ParseBmp(b.data(), b.size(), nullptr), BmpError::kBadColorTable);
  }
}

}  // namespace
