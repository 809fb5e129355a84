// The window host: a frame presented by the gfx device shows in the widget.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTest>

#include "platform/gfx/device.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/swap_chain.h"
#include "platform/ui/frame_view.h"
#include "tests/support/image_compare.h"

namespace {

TEST(FrameView, presenting_a_cleared_colour_shows_it_in_the_widget) {
  ui::FrameView view;
  view.resize(80, 48);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

  // A device chain of size 0 x 0 takes the window's client size.
  gfx::PresentParameters p;
  p.enableAutoDepthStencil = true;
  gfx::Ref<gfx::Device> device;
  ASSERT_EQ(gfx::CreateDevice(p, &view, device.Out()), gfx::Result::Ok);
  gfx::Ref<gfx::Surface> back;
  device->GetBackBuffer(0, 0, back.Out());
  EXPECT_EQ(back->Width(), 80u);
  EXPECT_EQ(back->Height(), 48u);

  device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF2080C0, 1.0f, 0);
  gfx::Rect corner{0, 0, 10, 10};
  device->Clear(1, &corner, gfx::clear::kTarget, 0xFFFFFF00, 1.0f, 0);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), gfx::Result::Ok);

  const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.width(), 80);
  ASSERT_EQ(shot.height(), 48);
  EXPECT_EQ(shot.pixel(40, 30) & 0xFFFFFF, 0x2080C0u);
  EXPECT_EQ(shot.pixel(2, 2) & 0xFFFFFF, 0xFFFF00u);  // top-left stays top-left
  EXPECT_EQ(shot.pixel(2, 40) & 0xFFFFFF, 0x2080C0u);

  // A window given as override receives the frame instead of the device window.
  ui::FrameView other;
  other.resize(80, 48);
  device->Present(nullptr, nullptr, &other, nullptr);
  EXPECT_FALSE(other.CurrentFrame().isNull());
}

// Before its first frame the view is black, with its placeholder line drawn
// over it when it has one; the first frame replaces both.
TEST(FrameView, the_placeholder_shows_until_the_first_frame) {
  const auto lightPixels = [](ui::FrameView& view) {
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int light = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) light += qGray(shot.pixel(x, y)) > 100;
    return light;
  };
  ui::FrameView view;
  view.resize(160, 48);
  EXPECT_EQ(lightPixels(view), 0);
  view.SetPlaceholderText(QStringLiteral("Loading"));
  EXPECT_GT(lightPixels(view), 20);

  view.ShowFrame(gfx::Image(160, 48, 0xFF000000u));
  EXPECT_EQ(lightPixels(view), 0);
}

// A start picture stands in for the black area, over the placeholder, until
// the first frame; a frame of its own replaces it, and a later start picture
// does not cover a frame.
TEST(FrameView, the_start_picture_shows_until_the_first_frame) {
  const auto centre = [](ui::FrameView& view) {
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32).pixel(80, 24) & 0xFFFFFFu;
  };
  ui::FrameView view;
  view.resize(160, 48);
  view.SetPlaceholderText(QStringLiteral("Loading"));
  QImage picture(160, 48, QImage::Format_RGB32);
  picture.fill(QColor(0x30, 0x60, 0x90));
  view.SetStartPicture(picture);
  EXPECT_EQ(centre(view), 0x306090u);
  view.SetStartPicture(QImage());
  EXPECT_EQ(centre(view) & 0xFF, centre(view) >> 16);  // grey placeholder text or black

  view.SetStartPicture(picture);
  view.ShowFrame(gfx::Image(160, 48, 0xFF102030u));
  EXPECT_EQ(centre(view), 0x102030u);
  view.SetStartPicture(picture);
  EXPECT_EQ(centre(view), 0x102030u);
}

}  // namespace
