#include "editors/edit_screen/ui_hit_mask.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/util/bmp_image.h"

namespace {

// A 3 x 3 shape whose pixels count or not by the depth's rule: the centre
// column "half" values sit just below and at the threshold.
std::unique_ptr<CBmpImage> Shape(int bits) {
  auto image = std::make_unique<CBmpImage>();
  CBmpImage& b = *image;
  b.Create(3, 3, bits);
  for (int y = 0; y < 3; ++y) {
    b.SetPixel(0, y, bits == 32 ? 0x7FFFFFFFu : 127);  // below 128 (alpha for 32 bits)
    b.SetPixel(1, y, bits == 32 ? 0x80000000u : 128);  // exactly 128
    b.SetPixel(2, y, 0);
  }
  return image;
}

TEST(UiHitMask, PaintCountsPixelsByTheShapeDepth) {
  struct Case {
    int bits;
    bool col0, col1, col2;
  };
  for (const Case& c : {Case{8, false, true, false}, Case{24, true, true, true}, Case{32, false, true, false}}) {
    UiHitMask m;
    m.Allocate();
    m.Paint(7, *Shape(c.bits), 10, 20);
    for (int y = 20; y < 23; ++y) {
      EXPECT_EQ(m.ValueAt(10, y) == 7, c.col0) << c.bits;
      EXPECT_EQ(m.ValueAt(11, y) == 7, c.col1) << c.bits;
      EXPECT_EQ(m.ValueAt(12, y) == 7, c.col2) << c.bits;
    }
    EXPECT_EQ(m.CurrentId(), 7);
  }
}

TEST(UiHitMask, PaintingClipsAtTheScreenEdges) {
  UiHitMask m;
  m.Allocate();
  const auto shape = Shape(24);
  m.Paint(3, *shape, 1022, 766);  // two columns and two rows inside
  EXPECT_EQ(m.ValueAt(1023, 767), 3);
  m.Paint(4, *shape, -2, -2);
  EXPECT_EQ(m.ValueAt(0, 0), 4);
  m.PaintRect(5, 1020, -5, 100, 8);
  EXPECT_EQ(m.ValueAt(1023, 2), 5);
  EXPECT_EQ(m.ValueAt(1019, 2), 0);
  m.PaintRect(6, 2000000000, 2000000000, 2000000000, 2000000000);  // no overflow, nothing inside
  EXPECT_EQ(m.ValueAt(1023, 767), 3);
}

TEST(UiHitMask, a_shape_cut_by_an_edge_keeps_each_pixel_on_its_own_place) {
  // Only the middle column of the shapes counts (8 and 32 bits); shifted so
  // that the left or right column falls outside, it still lands at x + 1.
  for (int bits : {8, 32}) {
    SCOPED_TRACE(bits);
    UiHitMask m;
    m.Allocate();
    m.Paint(5, *Shape(bits), -1, 0);
    EXPECT_EQ(m.ValueAt(0, 0), 5);
    EXPECT_EQ(m.ValueAt(1, 0), 0);
    m.Paint(6, *Shape(bits), 1022, 10);
    EXPECT_EQ(m.ValueAt(1022, 10), 0);
    EXPECT_EQ(m.ValueAt(1023, 10), 6);
    m.Paint(7, *Shape(bits), -2, 20);  // only the column that never counts is inside
    EXPECT_EQ(m.ValueAt(0, 20), 0);
  }
}

TEST(UiHitMask, TestIsFalseOnlyOnAFreePixelInside) {
  UiHitMask none;
  EXPECT_TRUE(none.Test(5, 5));  // no mask
  UiHitMask m;
  m.Allocate();
  EXPECT_FALSE(m.Test(5, 5));
  EXPECT_TRUE(m.Test(-1, 5));
  EXPECT_TRUE(m.Test(1024, 5));
  m.PaintRect(kMaskBlocked, 5, 5, 1, 1);
  EXPECT_TRUE(m.Test(5, 5));
  m.Allocate(0, 10);
  EXPECT_FALSE(m.HasMask());
}

}  // namespace

namespace {

TEST(UiByteHitMask, TestsPaintsAndClipsLikeTheWideMaskInOneByte) {
  UiByteHitMask m;
  EXPECT_TRUE(m.Test(0, 0));  // no plane
  CBmpImage none;
  m.Allocate(none);           // a record without a picture: the screen's size
  EXPECT_EQ(m.Width(), 1024);
  EXPECT_EQ(m.Height(), 768);
  EXPECT_EQ(m.CurrentId(), 1);
  EXPECT_FALSE(m.Test(0, 0));
  EXPECT_TRUE(m.Test(-1, 0));
  EXPECT_TRUE(m.Test(1024, 0));

  // The depth rules, and the value's low byte stored.
  for (int bits : {8, 24, 32}) {
    m.Allocate();
    m.Paint(static_cast<uint8_t>(328 + 1), *Shape(bits), 1022, 10);  // column 2 off the screen
    EXPECT_EQ(m.ValueAt(1022, 10), bits == 24 ? 73 : 0) << bits;
    EXPECT_EQ(m.ValueAt(1023, 10), 73) << bits;
  }
  // Paint keeps the plane it overwrote; the rectangle forms ignore pixels.
  m.Allocate();
  m.PaintRect(9, 0, 0, 2, 2);
  m.Paint(4, *Shape(24), 0, 0);
  EXPECT_EQ(m.Backup()[0], 9);
  EXPECT_EQ(m.ValueAt(0, 0), 4);
  m.PaintImageArea(5, *Shape(8), 100, 100);
  EXPECT_EQ(m.ValueAt(102, 102), 5);  // its 0 pixels too
  EXPECT_EQ(m.ValueAt(103, 102), 0);

  // A picture of its own size gives the plane that size.
  CBmpImage picture;
  picture.Create(69, 51, 32);
  m.Allocate(picture);
  EXPECT_EQ(m.Width(), 69);
  EXPECT_EQ(m.Height(), 51);
}

}  // namespace
