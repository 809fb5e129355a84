// Captions where the text page's anchors put them, as the preview draws them:
// a caption of the text track laid out through the program's caption path on
// the real engine, the preview frame of window slot 0 drawn, and the back
// buffer read back. The caption's ink must stand at its anchor point on the
// 720 x 406 preview screen, scaled to the back buffer, at the preview's own
// size and at a movie size alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/graphics/renderer_state.h"
#include "engine/scene/caption_text.h"
#include "korvel/preview/preview_frame.h"
#include "korvel/shell/form_view.h"
#include "korvel/timeline/tracks/caption_layout.h"
#include "platform/os/cp932.h"
#include "tests/korvel/preview/fake_preview_host.h"
#include "tests/korvel/preview/preview_device_fixture.h"

namespace korvel::timeline {
namespace {

constexpr int kScreenW = korvel::shell::kScreenWidth, kScreenH = korvel::shell::kScreenHeight;

struct BackBufferSize {
  int width, height;
};

// The box of the pixels that differ from the clear colour.
struct InkBox {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool Empty() const { return right < left; }
  double CentreX() const { return (left + right + 1) / 2.0; }
  double CentreY() const { return (top + bottom + 1) / 2.0; }
};

class CaptionPlacement : public korvel::testing::PreviewDeviceTest, public ::testing::WithParamInterface<BackBufferSize> {
 protected:
  static constexpr uint8_t kGround[3] = {0x20, 0x40, 0x90};

  void SetUp() override {
    PreviewDeviceTest::SetUp();
    ASSERT_TRUE(OpenPreviewDevice(GetParam().width, GetParam().height));
    SetClearColor(0xFF, kGround[0], kGround[1], kGround[2]);
  }
  void TearDown() override {
    ReleaseAllTextEntries();
    PreviewDeviceTest::TearDown();
  }

  // A caption as the text page writes it, in the sample project's fonts.
  static TextDisplayEntry Caption(int anchor, int x, int y) {
    TextDisplayEntry e;
    e.text = os::Utf8ToCp932("Tevora サンプル「キラキラ」");
    e.anchor = anchor;
    e.x = static_cast<int16_t>(x);
    e.y = static_cast<int16_t>(y);
    e.colours[0] = e.colours[1] = 0x00FFFFFF;
    e.colours[2] = e.colours[3] = 0x00402010;
    e.fonts[0].height = -36;
    e.fonts[1].height = -21;
    for (FontDesc& font : e.fonts) {
      font.weight = 700;
      font.faceName = "MS UI Gothic";
    }
    return e;
  }
  // The preview frame with the caption laid out as the text track does.
  static InkBox Draw(const TextDisplayEntry& caption) {
    LayoutCaption(caption, 0, 10, kScreenW, kScreenH);
    RenderPreviewWindow();
    const gfx::Image image = PreviewBackBuffer();
    ReleaseAllTextEntries();
    InkBox box;
    for (int y = 0; y < static_cast<int>(image.height); ++y)
      for (int x = 0; x < static_cast<int>(image.width); ++x) {
        const gfx::Color32 c = image.Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        const int r = static_cast<int>((c >> 16) & 0xFF), g = static_cast<int>((c >> 8) & 0xFF),
                  b = static_cast<int>(c & 0xFF);
        if (std::abs(r - kGround[0]) + std::abs(g - kGround[1]) + std::abs(b - kGround[2]) < 24) continue;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
    return box;
  }

  korvel::testing::FakePreviewHost host;
};

// Each anchor point of the text page (column = anchor mod 3, row = anchor div
// 3; on the 720 x 406 screen x 0, 360, 720 and y 0, 203, 406), taken by the
// matching point of the text's ink. The ink lies inside its cells, so an
// edge is met within a few pixels of the cell, and a bottom edge within the
// font's descent.
TEST_P(CaptionPlacement, the_text_stands_at_its_anchor_point_scaled_to_the_back_buffer) {
  const BackBufferSize size = GetParam();
  const double sx = double(size.width) / kScreenW, sy = double(size.height) / kScreenH;
  const double fontHeight = 36 * sx;
  for (int anchor = 0; anchor < 9; ++anchor) {
    SCOPED_TRACE("anchor " + std::to_string(anchor));
    const int column = anchor % 3, row = anchor / 3;
    const int pointX = column * (kScreenW / 2), pointY = row * (kScreenH / 2);
    const InkBox ink = Draw(Caption(anchor, pointX, pointY));
    ASSERT_FALSE(ink.Empty()) << "the caption shows";
    const double x = pointX * sx, y = pointY * sy;
    EXPECT_GT(ink.right - ink.left, 8 * fontHeight) << "the whole line shows";
    switch (column) {
      case 0: EXPECT_NEAR(ink.left, x, 0.2 * fontHeight); break;
      case 1: EXPECT_NEAR(ink.CentreX(), x, 0.2 * fontHeight); break;
      default: EXPECT_NEAR(ink.right + 1, x, 0.2 * fontHeight); break;
    }
    switch (row) {
      case 0: EXPECT_NEAR(ink.top, y, 0.3 * fontHeight); break;
      case 1: EXPECT_NEAR(ink.CentreY(), y, 0.3 * fontHeight); break;
      default:
        EXPECT_LE(ink.bottom + 1, y + 1);
        EXPECT_GT(ink.bottom + 1, y - 0.35 * fontHeight);
        break;
    }
  }
}

// The sample project's captions: bottom centre, 30 dots above the edge.
TEST_P(CaptionPlacement, the_sample_projects_caption_stands_at_the_bottom_centre) {
  const BackBufferSize size = GetParam();
  const double sx = double(size.width) / kScreenW, sy = double(size.height) / kScreenH;
  const InkBox ink = Draw(Caption(7, 360, 376));
  ASSERT_FALSE(ink.Empty());
  EXPECT_NEAR(ink.CentreX(), size.width / 2.0, 8 * sx);
  EXPECT_NEAR(ink.bottom + 1, 376 * sy, 14 * sy);
  EXPECT_GT(ink.top, size.height / 2) << "in the lower half of the picture";
}

INSTANTIATE_TEST_SUITE_P(PreviewAndMovie, CaptionPlacement,
                         ::testing::Values(BackBufferSize{kScreenW, kScreenH}, BackBufferSize{1280, 720}),
                         [](const ::testing::TestParamInfo<BackBufferSize>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace korvel::timeline
