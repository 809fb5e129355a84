/*
 * Checks timeline pictures at two levels: the registered item bitmaps themselves, and the cache
 * that turns a category table's entries into pixmaps. The bitmap tests load by id straight from
 * the resource table, so the bitmaps have to be registered first. The cache tests write BMP files
 * into a temporary folder, fill a table with their relative paths, then ask for pixmaps by
 * category and index. Between requests they change the file or the path, to see which failures are
 * retried and which are remembered.
 */
#include "korvel/timeline_ui/category_pixmaps.h"

#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "korvel/resources/bitmap_ids.h"
#include "korvel/resources/korvel_bitmaps.h"
#include "platform/ui/bitmap_resource.h"
#include "tests/platform/d3dx/bmp/bmp_builder.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline_ui {
namespace {

using korvel::timeline::CategoryBitmapEntry;
using korvel::timeline::CategoryBitmapTable;

// Only an alpha of 0 counts, so a half-transparent pixel passes as opaque in the checks below.
bool Transparent(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) == 0; }

TEST(ItemPictures, every_item_picture_has_its_kind_size_cut_corners_and_a_look_per_state) {
  korvel::res::RegisterKorvelBitmaps();
  for (int kind = 0; kind < korvel::res::kItemBitmapKindCount; ++kind) {
    const korvel::res::ItemBitmapKind& k = korvel::res::kItemBitmapKinds[kind];
    for (int e = 0; e < k.count; ++e) {
      const int id = k.ids[e];
      ASSERT_TRUE(ui::HasBitmap(id)) << id;
      const QImage image =
          ui::LoadKeyedBitmap(id, korvel::res::kTimelinePictureKey).toImage().convertToFormat(QImage::Format_ARGB32);
      // The ids run in groups of perGroup, and a kind with a thumbnail keeps it last in each
      // group: with a perGroup of 5 that would be entries 4, 9 and 14.
      const bool thumbnail = k.thumbnailWidth > 0 && e % k.perGroup == k.perGroup - 1;
      const QSize size = thumbnail ? QSize(k.thumbnailWidth, k.thumbnailHeight) : QSize(k.bodyWidth, k.bodyHeight);
      // Fatal on a mismatch, because the pixel reads below take their coordinates from the
      // expected size.
      ASSERT_EQ(image.size(), size) << id;
      EXPECT_TRUE(Transparent(image, 0, 0)) << id;
      EXPECT_TRUE(Transparent(image, size.width() - 1, size.height() - 1)) << id;
      EXPECT_FALSE(Transparent(image, 1, size.height() / 2)) << id << ": the rim is opaque";
      EXPECT_FALSE(Transparent(image, size.width() / 2, size.height() / 2)) << id;
    }
    // Normal, under the mouse and selected look different.
    const QImage normal = ui::LoadBitmapResource(k.ids[0]);
    // Stepping by perGroup reaches the same picture in the next state's group.
    const QImage hover = ui::LoadBitmapResource(k.ids[k.perGroup]);
    const QImage selected = ui::LoadBitmapResource(k.ids[2 * k.perGroup]);
    EXPECT_NE(normal, hover) << kind;
    EXPECT_NE(hover, selected) << kind;
  }
}

TEST(ItemPictures, trimmed_bodies_mark_the_cut_end_inside_its_edge) {
  korvel::res::RegisterKorvelBitmaps();
  for (int kind : {0, 4}) {
    const korvel::res::ItemBitmapKind& k = korvel::res::kItemBitmapKinds[kind];
    const QImage plain = ui::LoadBitmapResource(k.ids[0]);
    const int midY = k.bodyHeight / 2;
    const int left = 3, right = k.bodyWidth - 3, middle = k.bodyWidth / 2;
    // The trim value is both the index within the first group and a pair of bits: 1 marks the left
    // end, 2 the right, and 3 is 1 + 2, both.
    struct Case {
      int trim;
      bool leftMarked, rightMarked;
    } cases[] = {{1, true, false}, {2, false, true}, {3, true, true}};
    for (const Case& c : cases) {
      const QImage trimmed = ui::LoadBitmapResource(k.ids[c.trim]);
      // Comparing two booleans also fails when an end that should be plain carries a mark.
      EXPECT_EQ(trimmed.pixel(left, midY) != plain.pixel(left, midY), c.leftMarked) << kind << "," << c.trim;
      EXPECT_EQ(trimmed.pixel(right, midY) != plain.pixel(right, midY), c.rightMarked) << kind << "," << c.trim;
      EXPECT_EQ(trimmed.pixel(middle, midY), plain.pixel(middle, midY)) << "the stretched middle is the same";
    }
  }
}

class CategoryPixmapsTest : public ::testing::Test {
 protected:
  void SetUp() override { korvel::res::RegisterKorvelBitmaps(); }
  void WriteBmp(const char* name, uint32_t rgb) {
    testsupport::BmpSpec spec;
    spec.width = 6;
    spec.height = 4;
    spec.pixel = [rgb](int, int) { return rgb; };
    const std::vector<uint8_t> bytes = testsupport::BuildBmp(spec);
    testsupport::WriteFileBytes(dir.Path() / "data" / "ui" / name, std::string(bytes.begin(), bytes.end()));
  }
  // The order of these members matters: app is built from dir's path, so dir must be declared
  // before it and outlives it.
  testsupport::TempDir dir;
  testsupport::ScopedAppFolder app{dir.Path()};
  testsupport::MessageBoxScript boxes;
};

TEST_F(CategoryPixmapsTest, a_thumbnail_is_drawn_into_a_blank_frame_and_a_missing_file_is_tried_again) {
  CategoryBitmapTable table;
  // The first entry names a file that does not exist yet, the second a bitmap by its number, 343.
  table.Assign(1, {CategoryBitmapEntry{"data/ui/face.bmp"}, CategoryBitmapEntry{"", 343}});
  CategoryPixmaps pixmaps(table);

  // A non-null pixmap does not mean the picture was loaded; IsLoaded tells the two apart.
  const QPixmap* blank = pixmaps.Pixmap(1, 0);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->size(), QSize(kThumbnailPictureWidth, kThumbnailPictureHeight));
  EXPECT_FALSE(pixmaps.IsLoaded(1, 0));
  EXPECT_EQ(boxes.Count(), 0u) << "a missing file is traced only";

  WriteBmp("face.bmp", 0x3366CC);
  // Asking again is what triggers the retry, so the pixmap is fetched anew after the file is
  // written.
  const QImage drawn = pixmaps.Pixmap(1, 0)->toImage();
  EXPECT_TRUE(pixmaps.IsLoaded(1, 0));
  EXPECT_EQ(drawn.size(), QSize(kThumbnailPictureWidth, kThumbnailPictureHeight));
  EXPECT_EQ(drawn.pixel(0, 0) & 0xFFFFFF, 0x3366CCu);
  // The file is 6 by 4, so (5, 3) is its last pixel and (6, 0) the first column beyond it: the
  // picture sits unscaled at the top left.
  EXPECT_EQ(drawn.pixel(5, 3) & 0xFFFFFF, 0x3366CCu);
  EXPECT_EQ(drawn.pixel(6, 0) & 0xFFFFFF, 0u) << "the rest of the frame stays blank";

  const QPixmap* resource = pixmaps.Pixmap(1, 1);
  ASSERT_NE(resource, nullptr);
  EXPECT_TRUE(pixmaps.IsLoaded(1, 1));
  EXPECT_EQ(resource->width(), korvel::res::kItemBitmapKinds[1].bodyWidth);
  // Index 2 is past the two entries and category 9 was never assigned; both give null, not a blank
  // frame.
  EXPECT_EQ(pixmaps.Pixmap(1, 2), nullptr);
  EXPECT_EQ(pixmaps.Pixmap(9, 0), nullptr);
}

TEST_F(CategoryPixmapsTest, a_file_that_is_no_bmp_is_reported_once_and_a_new_path_is_read) {
  testsupport::WriteFileBytes(dir.Path() / "data" / "ui" / "bad.bmp", "BM not really");
  WriteBmp("good.bmp", 0x00FF00);
  CategoryBitmapTable table;
  table.Assign(0, {CategoryBitmapEntry{"data/ui/bad.bmp"}});
  CategoryPixmaps pixmaps(table);
  // Three requests stand for three repaints, and a single box shows that the failure is
  // remembered.
  for (int paint = 0; paint < 3; ++paint) pixmaps.Pixmap(0, 0);
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_FALSE(pixmaps.IsLoaded(0, 0));

  // The path changes in the table alone, so the cache has to notice it on the next request and
  // drop the remembered failure.
  table.SetPath(0, 0, "data/ui/good.bmp");
  EXPECT_EQ(pixmaps.Pixmap(0, 0)->toImage().pixel(1, 1) & 0xFFFFFF, 0x00FF00u);
  EXPECT_TRUE(pixmaps.IsLoaded(0, 0));
}

}  // namespace
}  // namespace korvel::timeline_ui
