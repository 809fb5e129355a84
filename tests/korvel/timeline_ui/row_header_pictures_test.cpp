// The row-header pictures: every id the panels name is drawn at 162 x 43 with
// transparent corners, and the highlighted picture and each row's own number
// tell the pictures apart.
#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "korvel/resources/bitmap_ids.h"
#include "korvel/resources/korvel_bitmaps.h"
#include "korvel/timeline/rows/item_badges.h"
#include "platform/ui/bitmap_resource.h"

namespace korvel::timeline_ui {
namespace {

TEST(RowHeaderPictures, EveryHeaderTheTableNamesIsDrawnWithTransparentCornersAndDiffersFromTheOthers) {
  res::RegisterKorvelBitmaps();
  std::set<int> ids;
  for (int panel : {0, 1, 2, 3, 4, 5, 6, 10}) {
    for (int row = 0; row < 10; ++row) {
      for (bool lit : {false, true}) {
        const int kind = panel <= 2 ? row % 3 : 0;
        ids.insert(timeline::GetTimelineHeaderBitmapId(panel, kind, row, lit));
      }
    }
  }
  ASSERT_EQ(ids.size(), 9u * 2 + 5 * 10 * 2);
  for (int id : ids) {
    ASSERT_TRUE(ui::HasBitmap(id)) << id;
    const QImage image =
        ui::LoadKeyedBitmap(id, res::kTimelinePictureKey).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(res::kRowHeaderWidth, res::kRowHeaderHeight)) << id;
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << id;
    EXPECT_EQ(qAlpha(image.pixel(161, 42)), 0) << id;
    EXPECT_EQ(qAlpha(image.pixel(81, 21)), 255) << id;
  }
  // Plain and highlighted, and two rows of one panel, look different.
  EXPECT_NE(ui::LoadBitmapResource(501), ui::LoadBitmapResource(511));
  EXPECT_NE(ui::LoadBitmapResource(501), ui::LoadBitmapResource(502));
  EXPECT_NE(ui::LoadBitmapResource(151), ui::LoadBitmapResource(153));
  EXPECT_NE(ui::LoadBitmapResource(151), ui::LoadBitmapResource(321));
}

}  // namespace
}  // namespace korvel::timeline_ui
