// Bitmap resources: the key colour of each picture family becomes transparent,
// the keyed copy is made once, and Korvel's own pictures are there at their size.
#include "platform/ui/bitmap_resource.h"

#include <gtest/gtest.h>

#include <QImage>

#include "korvel/resources/bitmap_ids.h"

namespace {

// A picture with the key colour in its left column, a colour one step away
// from the key in the middle and black on the right.
QImage KeyedPicture(ui::COLORREF key) {
  QImage image(3, 2, QImage::Format_RGB32);
  const QColor k = ui::ToQColor(key);
  const QColor near(k.red(), k.green(), k.blue() ^ 1);
  for (int y = 0; y < 2; ++y) {
    image.setPixelColor(0, y, k);
    image.setPixelColor(1, y, near);
    image.setPixelColor(2, y, Qt::black);
  }
  return image;
}

TEST(BitmapResource, each_picture_family_loses_exactly_its_key_colour) {
  struct Family {
    const char* name;
    ui::COLORREF key;
  };
  const Family families[] = {
      {"bitmap and tap buttons", 0xF4F4F4},
      {"tab pictures", 0xFFFFFF},
      {"timeline pictures (pure red)", ui::Rgb(255, 0, 0)},
  };
  int id = 91000;
  for (const Family& f : families) {
    SCOPED_TRACE(f.name);
    ui::RegisterBitmap(++id, [key = f.key] { return KeyedPicture(key); });
    const QImage keyed = ui::LoadKeyedBitmap(id, f.key).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(keyed.size(), QSize(3, 2));
    for (int y = 0; y < 2; ++y) {
      EXPECT_EQ(qAlpha(keyed.pixel(0, y)), 0);
      EXPECT_EQ(qAlpha(keyed.pixel(1, y)), 255);
      EXPECT_EQ(qAlpha(keyed.pixel(2, y)), 255);
    }
    // The same picture keyed for another family keeps all its pixels.
    const QImage other = ui::LoadKeyedBitmap(id, 0x123456).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(other.pixel(0, 0)), 255);
  }
}

TEST(BitmapResource, the_keyed_copy_is_made_once_and_made_again_when_the_picture_changes) {
  int made = 0;
  ui::RegisterBitmap(92000, [&made] {
    ++made;
    return KeyedPicture(0xFFFFFF);
  });
  ui::LoadKeyedBitmap(92000, 0xFFFFFF);
  ui::LoadKeyedBitmap(92000, 0xFFFFFF);
  EXPECT_EQ(made, 1);

  ui::RegisterBitmap(92000, [&made] {
    ++made;
    return KeyedPicture(0x000000);
  });
  const QImage keyed = ui::LoadKeyedBitmap(92000, 0x000000).toImage();
  EXPECT_EQ(made, 2);
  EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 0);
  EXPECT_TRUE(ui::LoadKeyedBitmap(92999, 0xFFFFFF).isNull());
}

TEST(BitmapResource, the_tap_button_pictures_have_their_size_and_transparent_corners) {
  for (int id : korvel::res::kTapButtonImages) {
    SCOPED_TRACE(id);
    const QImage picture = ui::LoadBitmapResource(id);
    ASSERT_EQ(picture.size(), QSize(korvel::res::kTapButtonWidth, korvel::res::kTapButtonHeight));
    const QImage keyed = ui::LoadKeyedBitmap(id, 0xF4F4F4).toImage();
    EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(keyed.pixel(136, 72)), 0);
    EXPECT_EQ(qAlpha(keyed.pixel(68, 20)), 255);
  }
  // Each of the four looks different.
  EXPECT_NE(ui::LoadBitmapResource(korvel::res::kBmpTapA), ui::LoadBitmapResource(korvel::res::kBmpTapB));
  EXPECT_NE(ui::LoadBitmapResource(korvel::res::kBmpTapIdle), ui::LoadBitmapResource(korvel::res::kBmpTapGlow));
}

}  // namespace
