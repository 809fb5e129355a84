// The bitmap helper: a usable image is kept and drawn at its own size; a bad one
// gives its message once and leaves the object empty; loading again frees the
// image before.
#include "korvel/image/dib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/d3dx/bmp/bmp_builder.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_home.h"

using testsupport::BmpSpec;
using testsupport::BuildBmp;
using testsupport::MessageBoxScript;

namespace {

// Records what CDIB::Draw asks of a drawing surface.
class RecordingCanvas : public DibCanvas {
 public:
  // Copies the first pixel's value rather than the pointer, so the record stays readable whatever
  // becomes of the image. Success returns the height, failure the negative result.
  int DrawPixels(int x, int y, int width, int height, const uint32_t* pixels) override {
    draws.push_back({x, y, width, height, pixels ? pixels[0] : 0});
    return result < 0 ? result : height;
  }
  void Release() override { ++releases; }

  struct Draw {
    int x, y, width, height;
    uint32_t firstPixel;
  };
  std::vector<Draw> draws;
  int releases = 0;
  // Only a negative value has an effect: it makes DrawPixels report failure, after the call has
  // been recorded.
  int result = 0;
};

// Builds the bytes of a whole BMP file in one colour, so any single pixel is enough to identify
// the picture.
std::vector<uint8_t> Picture(int width, int height, uint32_t rgb) {
  BmpSpec s;
  s.width = width;
  s.height = height;
  s.pixel = [rgb](int, int) { return rgb; };
  return BuildBmp(s);
}

// Built from the range and not from a C string, so zero bytes in the file are kept.
std::string AsString(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(Dib, a_loaded_image_is_drawn_whole_at_its_own_size_and_the_surface_released_on_request) {
  MessageBoxScript boxes;
  const std::vector<uint8_t> file = Picture(7, 5, 0x336699);
  CDIB dib;
  ASSERT_EQ(dib.LoadFromMemory(file.data(), static_cast<uint32_t>(file.size())), 1);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(dib.Width(), 7);
  EXPECT_EQ(dib.Height(), 5);
  EXPECT_EQ(dib.Data(), file);  // a copy of the whole file
  // The pixels are a pointer into the object's own copy of the file, so they are valid only as
  // long as that copy is.
  EXPECT_EQ(dib.Pixels(), dib.Data().data() + dib.Layout().pixelOffset);

  RecordingCanvas canvas;
  dib.Draw(&canvas, 11, 13, false);
  // The last argument asks for the surface to be released after drawing; only this second call
  // sets it, hence one release for two draws.
  dib.Draw(&canvas, 0, 0, true);
  ASSERT_EQ(canvas.draws.size(), 2u);
  EXPECT_EQ(canvas.draws[0].x, 11);
  EXPECT_EQ(canvas.draws[0].y, 13);
  EXPECT_EQ(canvas.draws[0].width, 7);
  EXPECT_EQ(canvas.draws[0].height, 5);
  // Decoded pixels are 0xAARRGGBB with full alpha, so 0x336699 arrives as 0xFF336699.
  EXPECT_EQ(canvas.draws[0].firstPixel, 0xFF336699u);
  EXPECT_EQ(canvas.releases, 1);
}

TEST(Dib, a_file_that_is_not_a_usable_bmp_gives_the_message_once_and_leaves_the_object_empty) {
  std::vector<uint8_t> truncated = Picture(8, 8, 0xFFFFFF);
  // The headers stay intact but promise 10 more bytes of pixels than the data holds.
  truncated.resize(truncated.size() - 10);
  std::vector<uint8_t> offsetBeyond = Picture(8, 8, 0xFFFFFF);
  // Byte 10 of a BMP file header holds the offset of the pixel data, here pointed far past the end
  // of the file.
  testsupport::PutU32(offsetBeyond, 10, 0x7FFFFFFF);
  const std::vector<std::vector<uint8_t>> bad = {
      std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a'},
      std::vector<uint8_t>(100, 'x'),
      std::vector<uint8_t>{'B', 'M'},  // the signature and nothing else
      truncated,
      offsetBeyond,
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(i);
    // A new script for each case keeps the expected count at exactly one.
    MessageBoxScript boxes;
    CDIB dib;
    const std::vector<uint8_t> good = Picture(2, 2, 0x000000);
    // A good image goes in first, so the empty state checked below proves that the failed load
    // dropped it, not that the object was empty all along.
    ASSERT_EQ(dib.LoadFromMemory(good.data(), static_cast<uint32_t>(good.size())), 1);

    EXPECT_EQ(dib.LoadFromMemory(bad[i].data(), static_cast<uint32_t>(bad[i].size())), 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().TextUtf8(), "読み込んだBMPファイルの形式が正しくありません。");
    EXPECT_EQ(boxes.Last().flags, 0u);  // OK button only
    EXPECT_FALSE(dib.IsLoaded());
    EXPECT_TRUE(dib.Data().empty());
    EXPECT_EQ(dib.Width(), 0);

    RecordingCanvas canvas;
    dib.Draw(&canvas, 0, 0, false);
    EXPECT_TRUE(canvas.draws.empty());
  }
}

TEST(Dib, loading_a_second_image_replaces_the_first) {
  MessageBoxScript boxes;
  const std::vector<uint8_t> first = Picture(3, 3, 0x112233);
  const std::vector<uint8_t> second = Picture(9, 4, 0x445566);
  CDIB dib;
  ASSERT_EQ(dib.LoadFromMemory(first.data(), static_cast<uint32_t>(first.size())), 1);
  ASSERT_EQ(dib.LoadFromMemory(second.data(), static_cast<uint32_t>(second.size())), 1);
  EXPECT_EQ(dib.Data(), second);
  EXPECT_EQ(dib.Width(), 9);
  // One 32-bit value per pixel: 9 * 4 = 36.
  EXPECT_EQ(dib.Decoded().size(), 36u);
  EXPECT_EQ(dib.Decoded()[0], 0xFF445566u);

  // A null pointer is refused without a message and empties the object too.
  EXPECT_EQ(dib.LoadFromMemory(nullptr, 10), 0);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_FALSE(dib.IsLoaded());
}

TEST(Dib, load_reads_through_the_data_file_loader_and_a_missing_file_is_only_traced) {
  MessageBoxScript boxes;
  testsupport::TempDir dir;
  const std::vector<uint8_t> file = Picture(5, 2, 0x0000FF);
  testsupport::WriteFileBytes(dir.Path() / "data" / "thumb" / "Face01.bmp", AsString(file));
  // Declared after dir, so it is destroyed first, while the folder it refers to still exists.
  testsupport::ScopedAppFolder app(dir.Path());

  CDIB dib;
  // The name differs from the file on disk in letter case and uses backslashes; the loader must
  // still find it.
  ASSERT_EQ(dib.Load("data\\thumb\\face01.BMP"), 1);
  EXPECT_EQ(dib.Data(), file);
  EXPECT_EQ(dib.Width(), 5);

  // The image loaded just before must go as well, even though no message box appears.
  EXPECT_EQ(dib.Load("data\\thumb\\missing.bmp"), 0);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_FALSE(dib.IsLoaded());

  // This file exists but holds only the signature, so it gets as far as the format check and
  // brings up the box that the missing one did not.
  testsupport::WriteFileBytes(dir.Path() / "data" / "thumb" / "bad.bmp", "BM");
  EXPECT_EQ(dib.Load("data/thumb/bad.bmp"), 0);
  EXPECT_EQ(boxes.Count(), 1u);
}

TEST(Dib, a_surface_that_fails_to_draw_leaves_the_image_loaded) {
  const std::vector<uint8_t> file = Picture(2, 2, 0x0);
  CDIB dib;
  ASSERT_EQ(dib.LoadFromMemory(file.data(), static_cast<uint32_t>(file.size())), 1);
  RecordingCanvas canvas;
  // The surface must be released even when drawing fails, and the failure must not touch the
  // loaded image, which could be drawn again.
  canvas.result = -1;
  dib.Draw(&canvas, 0, 0, true);
  EXPECT_EQ(canvas.draws.size(), 1u);
  EXPECT_EQ(canvas.releases, 1);
  EXPECT_TRUE(dib.IsLoaded());
}

}  // namespace
