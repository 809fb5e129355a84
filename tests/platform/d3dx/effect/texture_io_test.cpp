/*
 * Checks that image files held in memory become textures with the right pixels, that broken ones
 * are refused with D3DXERR_INVALIDDATA and no texture, and that surfaces can be saved as BMP.
 * Files are built byte by byte here or by the builders from the included headers, then spoiled or
 * patched where a test needs it. They go through CreateTextureFromFileInMemoryEx, mostly by way of
 * LoadTexture, and level 0 is read back for comparison. A texture that was created belongs to the
 * test, which has to release it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3dx/texture_io.h"
#include "platform/gfx/image.h"
#include "platform/os/paths.h"
#include "tests/platform/d3dx/bmp/bmp_builder.h"
#include "tests/platform/d3dx/picture/picture_files.h"
#include "tests/support/gfx_device.h"
#include "tests/support/temp_home.h"

namespace {

// A 3 x 2 24-bit BMP, bottom row first, rows padded to 4 bytes.
std::string SmallBmp() {
  // Three pixels of 3 bytes are 9, padded to 12 per row. With the 54 header bytes, the file is 54
  // + 2 * 12 = 78 bytes long.
  const uint32_t w = 3, h = 2, row = 12, size = 54 + row * h;
  std::string f(size, '\0');
  // BMP numbers are little-endian, so the lowest byte goes first. Header fields that are not
  // written stay 0, which for the compression field means uncompressed.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) f[at + k] = static_cast<char>(v >> (8 * k));
  };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, w);
  put32(22, h);
  // The plane count and the bit depth are 16-bit fields whose high bytes are already 0, so writing
  // the low byte is enough.
  f[26] = 1;
  f[28] = 24;
  // Bottom row: blue pixels (B, G, R); top row: red.
  for (uint32_t x = 0; x < w; ++x) {
    f[54 + x * 3 + 0] = static_cast<char>(0xFF);
    f[54 + row + x * 3 + 2] = static_cast<char>(0xFF);
  }
  return f;
}

class TextureIo : public testsupport::GfxTest {};

TEST_F(TextureIo, an_image_loads_at_its_own_size_with_the_source_size_reported) {
  const std::string bmp = SmallBmp();
  d3dx::ImageInfo info;
  gfx::Texture* tex = nullptr;
  // The zeros for width and height keep the picture's own 3 x 2, and the zero for the level count
  // asks for the full mip chain.
  ASSERT_EQ(d3dx::CreateTextureFromFileInMemoryEx(m_device.Get(), bmp.data(), static_cast<uint32_t>(bmp.size()), 0, 0,
                                                  0, 0, 0, gfx::pool::kManaged, d3dx::FILTER_LINEAR,
                                                  d3dx::FILTER_NONE, 0, &info, &tex),
            d3dx::S_OK);
  EXPECT_EQ(info.width, 3u);
  EXPECT_EQ(info.height, 2u);
  EXPECT_EQ(info.fileFormat, d3dx::IFF_BMP);
  EXPECT_EQ(tex->Width(), 3u);
  EXPECT_EQ(tex->GetLevelCount(), 2u);  // 3x2, 1x1
  gfx::Ref<gfx::Surface> level0;
  tex->GetSurfaceLevel(0, level0.Out());
  const gfx::Image img = m_device.Read(level0.Get());
  // The file stores its bottom row first, so the loader has to turn the rows over. It also fills
  // in an alpha of 0xFF, which 24-bit pixels do not carry.
  EXPECT_EQ(img.Pixel(0, 0), 0xFFFF0000u);  // top row first
  EXPECT_EQ(img.Pixel(2, 1), 0xFF0000FFu);
  tex->Release();
}

TEST_F(TextureIo, damaged_or_foreign_data_is_refused_without_a_texture) {
  const std::string bmp = SmallBmp();
  // The width is stored at bytes 18 to 21. Setting them to 0, 0, 0x10, 0 gives 0x100000 = 1048576,
  // while the pixel data stays as small as before.
  std::string hugeHeader = bmp;
  hugeHeader[18] = 0;
  hugeHeader[19] = 0;
  hugeHeader[20] = 0x10;  // width 1 Mi: beyond the side limit
  // The first case ends inside the 54 header bytes, and the last is shorter than the two-byte BMP
  // signature.
  const std::vector<std::string> cases = {bmp.substr(0, 40), "not an image at all", hugeHeader, std::string(1, 'B')};
  for (const auto& c : cases) {
    gfx::Texture* tex = nullptr;
    EXPECT_EQ(d3dx::CreateTextureFromFileInMemoryEx(m_device.Get(), c.data(), static_cast<uint32_t>(c.size()), 0, 0, 0,
                                                    0, 0, gfx::pool::kManaged, 0, 0, 0, nullptr, &tex),
              d3dx::D3DXERR_INVALIDDATA);
    EXPECT_EQ(tex, nullptr);
  }
}

TEST_F(TextureIo, a_surface_saved_as_bmp_reads_back_with_its_pixels) {
  testsupport::TempDir dir;
  gfx::Ref<gfx::Surface> target;
  gfx::Ref<gfx::Texture> rt = m_device.MakeRenderTexture(5, 3, &target);
  m_device->ColorFill(target.Get(), nullptr, 0xFF204060);
  const gfx::Rect corner{0, 0, 2, 1};
  // One corner differs from the rest, so a file written upside down or mirrored would put the
  // wrong colour at (0, 0).
  m_device->ColorFill(target.Get(), &corner, 0xFFFFFFFF);
  const std::string path = dir.EnginePath("shot.bmp");
  ASSERT_EQ(d3dx::SaveSurfaceToFile(path.c_str(), d3dx::IFF_BMP, target.Get(), nullptr, nullptr), d3dx::S_OK);
  // Saving takes the engine's form of the path, while reading the bytes back needs the file
  // system's form.
  const std::string file = testsupport::ReadFileBytes(os::ToFileSystemPath(path));
  gfx::Texture* tex = nullptr;
  ASSERT_EQ(d3dx::CreateTextureFromFileInMemoryEx(m_device.Get(), file.data(), static_cast<uint32_t>(file.size()), 0,
                                                  0, 1, 0, 0, gfx::pool::kManaged, 0, 0, 0, nullptr, &tex),
            d3dx::S_OK);
  gfx::Ref<gfx::Surface> level0;
  tex->GetSurfaceLevel(0, level0.Out());
  const gfx::Image img = m_device.Read(level0.Get());
  EXPECT_EQ(img.width, 5u);
  EXPECT_EQ(img.Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(img.Pixel(4, 2), 0xFF204060u);
  tex->Release();
}

TEST_F(TextureIo, saving_fails_visibly_for_other_formats_and_unwritable_paths) {
  gfx::Ref<gfx::Surface> target;
  gfx::Ref<gfx::Texture> rt = m_device.MakeRenderTexture(4, 4, &target);
  // PNG is refused as a format with D3DERR_INVALIDCALL; a BMP whose folder does not exist gives
  // E_FAIL, so a caller can tell the two apart.
  EXPECT_EQ(d3dx::SaveSurfaceToFile("/tmp/x.png", d3dx::IFF_PNG, target.Get(), nullptr, nullptr),
            d3dx::D3DERR_INVALIDCALL);
  EXPECT_EQ(d3dx::SaveSurfaceToFile("/nonexistent-folder/sub/x.bmp", d3dx::IFF_BMP, target.Get(), nullptr, nullptr),
            d3dx::E_FAIL);
}

}  // namespace

namespace {

using testsupport::BmpSpec;
using testsupport::BuildBmp;
using testsupport::PutU16;
using testsupport::PutU32;

// Sets just the size, depth and palette and leaves the other fields of BmpSpec at their defaults.
// A negative height asks for rows stored from top to bottom.
BmpSpec Spec(int width, int height, int bits, std::vector<uint32_t> palette = {}) {
  BmpSpec s;
  s.width = width;
  s.height = height;
  s.bits = bits;
  s.palette = std::move(palette);
  return s;
}

// Loads at the file's own size with a single level, so no smaller levels are built. After S_OK the
// caller has to release *tex.
d3dx::HRESULT LoadTexture(gfx::Device* device, const std::vector<uint8_t>& file, gfx::Texture** tex) {
  return d3dx::CreateTextureFromFileInMemoryEx(device, file.data(), static_cast<uint32_t>(file.size()), 0, 0, 1, 0, 0,
                                               gfx::pool::kManaged, 0, 0, 0, nullptr, tex);
}

// total zero bytes with a TGA header of the given type, size and depth.
std::vector<uint8_t> TgaHeader(uint8_t type, uint16_t width, uint16_t height, uint8_t bits, size_t total) {
  // The header is 18 bytes long and its last written byte is at index 16, so total must be at
  // least 17; the callers pass 18 or more.
  std::vector<uint8_t> f(total, 0);
  f[2] = type;
  PutU16(f, 12, width);
  PutU16(f, 14, height);
  f[16] = bits;
  return f;
}

std::vector<uint8_t> TinyPngHeader(uint32_t width, uint32_t height) {
  // The PNG signature is followed by the IHDR chunk with its length of 13. Width and height are
  // big-endian here, unlike in BMP and TGA. The result is 33 bytes and holds no pixel data.
  std::vector<uint8_t> f = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {width, height})
    for (int k = 3; k >= 0; --k) f.push_back(static_cast<uint8_t>(v >> (8 * k)));
  for (uint8_t b : {8, 6, 0, 0, 0, 0, 0, 0, 0}) f.push_back(b);  // depth, RGBA, methods, CRC
  return f;
}

TEST_F(TextureIo, a_small_file_declaring_a_huge_picture_is_refused_before_decoding) {
  std::vector<uint8_t> bmp1 = BuildBmp(Spec(8, 1, 1, {0, 0xFFFFFF}));
  // The rows now need 4608 / 8 = 576 bytes each, about 3.4 million in all. At 59 bytes the file
  // even ends inside its palette, which runs from 54 to 62.
  PutU32(bmp1, 18, 4608);
  PutU32(bmp1, 22, 5999);
  bmp1.resize(59);
  // The declared size is weighed against the bytes present. A 4112 x 4112 picture at 24 bits needs
  // about 50 million bytes but has none. A run-length packet covers at most 128 pixels, so 1000
  // bytes in 5-byte packets reach 25600 of 16 million. For the 8000 x 8000 case, 500001 packets
  // could cover 64000128 pixels, which is enough, so it takes the pixel cap to refuse it.
  const struct {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"uncompressed TGA header alone", TgaHeader(2, 4112, 4112, 24, 18)},
      {"uncompressed TGA one row short", TgaHeader(2, 64, 64, 32, 18 + 64 * 63 * 4)},
      {"run-length TGA with a few packets", TgaHeader(10, 4000, 4000, 32, 18 + 1000)},
      {"run-length TGA past the pixel cap", TgaHeader(10, 8000, 8000, 8, 18 + 500001 * 2)},
      {"1-bit BMP of 59 bytes", bmp1},
      {"PNG header of 8000 x 8000", TinyPngHeader(8000, 8000)},
  };
  for (const auto& c : cases) {
    gfx::Texture* tex = nullptr;
    EXPECT_EQ(LoadTexture(m_device.Get(), c.file, &tex), d3dx::D3DXERR_INVALIDDATA) << c.what;
    EXPECT_EQ(tex, nullptr) << c.what;
    if (tex) tex->Release();
  }
  // A whole uncompressed TGA still loads.
  std::vector<uint8_t> tga = TgaHeader(2, 2, 2, 32, 18 + 16);
  for (size_t i = 18; i < tga.size(); ++i) tga[i] = 0x80;
  gfx::Texture* tex = nullptr;
  ASSERT_EQ(LoadTexture(m_device.Get(), tga, &tex), d3dx::S_OK);
  tex->Release();
}

// Level 0 of a texture made from the file, top row first.
class TextureFiles : public testsupport::GfxTest {
 protected:
  // Returns the loader's result and leaves *pixels as it was on failure. On success the old
  // content is replaced row by row, so pixel (x, y) is at y * width + x.
  d3dx::HRESULT Pixels(const std::vector<uint8_t>& file, std::vector<uint32_t>* pixels) {
    gfx::Texture* tex = nullptr;
    const d3dx::HRESULT hr = LoadTexture(m_device.Get(), file, &tex);
    if (hr != d3dx::S_OK) return hr;
    gfx::Ref<gfx::Surface> level0;
    tex->GetSurfaceLevel(0, level0.Out());
    const gfx::Image img = m_device.Read(level0.Get());
    pixels->clear();
    for (uint32_t y = 0; y < img.height; ++y)
      for (uint32_t x = 0; x < img.width; ++x) pixels->push_back(img.Pixel(x, y));
    tex->Release();
    return hr;
  }
};

TEST_F(TextureFiles, bmp_files_follow_the_bmp_reader_both_ways) {
  // Valid shapes the loader once refused: each must show its own colours.
  BmpSpec topDown8 = Spec(3, -2, 8, {0x102030, 0x405060, 0x708090});
  // Each pixel's value is its palette index, so a row shows the three palette colours in order.
  topDown8.pixel = [](int x, int) { return static_cast<uint32_t>(x); };
  BmpSpec rgb24Table = Spec(2, 2, 24);
  rgb24Table.pixel = [](int x, int y) { return x ? 0x00FF00u : y ? 0x0000FFu : 0xFF0000u; };
  std::vector<uint8_t> withTable = BuildBmp(rgb24Table);
  {
    // Insert a two-entry colour table before the pixels.
    withTable.insert(withTable.begin() + 54, 8, 0x33);
    PutU32(withTable, 10, 54 + 8);
    PutU32(withTable, 46, 2);
  }
  BmpSpec fields565 = Spec(2, 1, 16, {0x111111, 0x222222});
  // Compression 3 means that the three masks say where red, green and blue lie within the 16 bits.
  // A field with all its bits set must widen to 0xFF, so 0xF800 becomes pure red.
  fields565.compression = 3;
  fields565.masks[0] = 0xF800;
  fields565.masks[1] = 0x07E0;
  fields565.masks[2] = 0x001F;
  fields565.pixel = [](int x, int) { return x ? 0x07E0u : 0xF800u; };
  // An OS/2 file: 12-byte header, 16-bit sides, 3-byte colours.
  std::vector<uint8_t> os2(14 + 12 + 2 * 3 + 4, 0);
  os2[0] = 'B';
  os2[1] = 'M';
  // The pixels begin at 14 + 12 + 6 = 32, directly after two 3-byte colours in blue, green, red
  // order.
  PutU32(os2, 10, 14 + 12 + 6);
  PutU32(os2, 14, 12);
  PutU16(os2, 18, 2);
  PutU16(os2, 20, 1);
  PutU16(os2, 22, 1);
  PutU16(os2, 24, 1);
  os2[26] = 0xFF;             // entry 0: blue
  os2[26 + 3 + 1] = 0xFF;     // entry 1: green
  // 0x40 is 01000000 in binary, and the highest bit is the leftmost pixel. Pixel 0 is therefore
  // entry 0, blue, and pixel 1 is entry 1, green.
  os2[32] = 0x40;             // pixels 0, 1
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    std::vector<uint32_t> expected;
  } valid[] = {
      {"8-bit top-down", BuildBmp(topDown8),
       {0xFF102030, 0xFF405060, 0xFF708090, 0xFF102030, 0xFF405060, 0xFF708090}},
      {"24-bit with a colour table", withTable, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF00FF00}},
      {"16-bit 5-6-5 with a colour table", BuildBmp(fields565), {0xFFFF0000, 0xFF00FF00}},
      {"OS/2 1-bit", os2, {0xFF0000FF, 0xFF00FF00}},
  };
  for (const auto& c : valid) {
    std::vector<uint32_t> pixels;
    ASSERT_EQ(Pixels(c.file, &pixels), d3dx::S_OK) << c.what;
    EXPECT_EQ(pixels, c.expected) << c.what;
  }

  // Broken files are refused, never turned into made-up pixels.
  const std::vector<uint8_t> good = BuildBmp(Spec(4, 2, 8, {1, 2, 3, 4}));
  // The cut at 54 + 6 leaves one and a half of the four palette entries. Byte 46 holds the colour
  // count, which may not exceed 256 at 8 bits, and byte 10 the pixel offset, where 0 would point
  // into the header. The OS/2 case raises the depth to 8 bits, whose 256 colours would take 768
  // bytes in a file of 36.
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
  } broken[] = {
      {"cut inside the info header", [](auto& f) { f.resize(40); }},
      {"cut inside the palette", [](auto& f) { f.resize(54 + 6); }},
      {"cut inside the pixels", [](auto& f) { f.pop_back(); }},
      {"257 colours", [](auto& f) { PutU32(f, 46, 257); }},
      {"0xFFFFFFFF colours", [](auto& f) { PutU32(f, 46, 0xFFFFFFFFu); }},
      {"unknown compression", [](auto& f) { PutU32(f, 30, 7); }},
      {"pixel offset 0", [](auto& f) { PutU32(f, 10, 0); }},
      {"OS/2 file with a short palette", [&os2](auto& f) { f = os2; PutU16(f, 24, 8); }},
  };
  for (const auto& c : broken) {
    std::vector<uint8_t> file = good;
    c.spoil(file);
    gfx::Texture* tex = nullptr;
    EXPECT_EQ(LoadTexture(m_device.Get(), file, &tex), d3dx::D3DXERR_INVALIDDATA) << c.what;
    if (tex) tex->Release();
  }
}

}  // namespace

namespace {

namespace pf = picturefiles;

// PNG and JPEG files go through their own libraries into textures; the files
// that the decoders of old took for pictures are refused.
TEST_F(TextureFiles, png_and_jpeg_files_load_and_damaged_ones_are_refused) {
  pf::PngSpec png;
  png.width = 3;
  png.height = 1;
  // Colour type 6 is RGBA, so the sampler returns four values for each pixel.
  png.colourType = 6;
  png.samples = [](uint32_t x, uint32_t) {
    return std::vector<uint16_t>{uint16_t(x == 0 ? 255 : 0), uint16_t(x == 1 ? 255 : 0), uint16_t(x == 2 ? 255 : 0),
                                 uint16_t(x == 2 ? 0x80 : 0xFF)};
  };
  std::vector<uint32_t> pixels;
  ASSERT_EQ(Pixels(pf::MakePng(png), &pixels), d3dx::S_OK);
  // The last pixel keeps its alpha of 0x80 and its full blue, so the colour must not be multiplied
  // by alpha on loading.
  EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFFFF0000u, 0xFF00FF00u, 0x800000FFu}));

  pf::JpegSpec jpeg;
  jpeg.width = 16;
  jpeg.height = 8;
  // The colour changes at x = 8, on the border between two 8 x 8 JPEG blocks, so each block is one
  // flat colour.
  jpeg.rgb = [](uint32_t x, uint32_t) { return x < 8 ? 0xF01010u : 0x1010F0u; };
  ASSERT_EQ(Pixels(pf::MakeJpeg(jpeg), &pixels), d3dx::S_OK);
  ASSERT_EQ(pixels.size(), 128u);
  // JPEG is lossy, so the test asks for a strong channel well inside each half instead of exact
  // values: 0xF0 was written and anything above 0xD0 passes.
  EXPECT_GT((pixels[3 * 16 + 3] >> 16) & 0xFF, 0xD0u) << "red on the left";
  EXPECT_GT(pixels[3 * 16 + 12] & 0xFF, 0xD0u) << "blue on the right";

  jpeg.width = jpeg.height = 4096;
  std::vector<uint8_t> cut = pf::MakeJpeg(jpeg);
  cut.resize(702);
  // A start marker is followed by a Huffman table segment of length 0x13 = 19, which is 2 length
  // bytes, 1 table id and 16 counts. Filling up to 23 bytes sets each count to 255, so 16 * 255 =
  // 4080 codes are claimed with no bytes left for their symbols.
  std::vector<uint8_t> table = {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x13, 0x00};
  table.resize(23, 0xFF);
  std::vector<uint8_t> cutPng = pf::MakePng(png);
  // The closing IEND chunk takes 12 bytes and the checksum before it 4, so removing 20 also cuts 4
  // bytes from the compressed pixels.
  cutPng.resize(cutPng.size() - 20);
  for (const auto& [what, file] : {std::pair{"a 4096² JPEG cut at 702 bytes", cut},
                                   std::pair{"a Huffman table of 4080 codes in 23 bytes", table},
                                   std::pair{"a PNG cut inside its pixels", cutPng}}) {
    gfx::Texture* tex = nullptr;
    EXPECT_EQ(LoadTexture(m_device.Get(), file, &tex), d3dx::D3DXERR_INVALIDDATA) << what;
    EXPECT_EQ(tex, nullptr) << what;
    if (tex) tex->Release();
  }
}

}  // namespace
