#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/d3dx/texture_io.h"
#include "platform/gfx/image.h"
#include "tests/support/gfx_device.h"
#include "tests/support/temp_home.h"

namespace {

// A 3 x 2 24-bit BMP, bottom row first, rows padded to 4 bytes.
std::string SmallBmp() {
  const uint32_t w = 3, h = 2, row = 12, size = 54 + row * h;
  std::string f(size, '\0');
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
  EXPECT_EQ(img.Pixel(0, 0), 0xFFFF0000u);  // top row first
  EXPECT_EQ(img.Pixel(2, 1), 0xFF0000FFu);
  tex->Release();
}

TEST_F(TextureIo, damaged_or_foreign_data_is_refused_without_a_texture) {
  const std::string bmp = SmallBmp();
  std::string hugeHeader = bmp;
  hugeHeader[18] = 0;
  hugeHeader[19] = 0;
  hugeHeader[20] = 0x10;  // width 1 Mi: beyond the side limit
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
  m_device->ColorFill(target.Get(), &corner, 0xFFFFFFFF);
  const std::string path = (dir.Path() / "shot.bmp").string();
  ASSERT_EQ(d3dx::SaveSurfaceToFile(path.c_str(), d3dx::IFF_BMP, target.Get(), nullptr, nullptr), d3dx::S_OK);
  const std::string file = testsupport::ReadFileBytes(path);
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
  EXPECT_EQ(d3dx::SaveSurfaceToFile("/tmp/x.png", d3dx::IFF_PNG, target.Get(), nullptr, nullptr),
            d3dx::D3DERR_INVALIDCALL);
  EXPECT_EQ(d3dx::SaveSurfaceToFile("/nonexistent-folder/sub/x.bmp", d3dx::IFF_BMP, target.Get(), nullptr, nullptr),
            d3dx::E_FAIL);
}

}  // namespace
