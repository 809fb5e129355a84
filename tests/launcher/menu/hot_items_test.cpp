/*
 * Checks how a point is matched to a menu button and how the match picks each button's picture.
 * Hover and press tests share one item list: each returns the hit index or -1 and rewrites the
 * current pictures, so the latest call decides what is shown. The layout and rectangles near the
 * integer limit are checked too.
 */
#include "launcher/menu/hot_items.h"

#include <gtest/gtest.h>

namespace {

using launcher::HotItems;
using launcher::kMenuButtons;

TEST(HotItems, the_hit_test_is_strict_and_the_pictures_follow_the_hit) {
  const launcher::HotRect r1 = kMenuButtons[1].rect;
  struct Case {
    const char* what;
    int x, y;
    int expected;
  } cases[] = {
      {"inside button 1", r1.x + 10, r1.y + 10, 1},
      {"one pixel inside the top-left corner", r1.x + 1, r1.y + 1, 1},
      {"one pixel inside the bottom-right corner", r1.x + r1.width - 1, r1.y + r1.height - 1, 1},
      {"on the left edge", r1.x, r1.y + 10, -1},
      {"on the top edge (the line it shares with button 0)", r1.x + 10, r1.y, -1},
      {"on the right edge", r1.x + r1.width, r1.y + 10, -1},
      {"on the bottom edge", r1.x + 10, r1.y + r1.height, -1},
      {"inside button 0", r1.x + 10, r1.y - 1, 0},
      {"inside button 4", kMenuButtons[4].rect.x + 40, kMenuButtons[4].rect.y + 30, 4},
      {"over the large picture", 100, 100, -1},
      {"outside the window", -50, -50, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both tests write into their list, so each case gets two new ones; otherwise the press result
    // would overwrite the hover pictures.
    HotItems hover = launcher::MakeMenuHotItems();
    HotItems press = launcher::MakeMenuHotItems();
    EXPECT_EQ(launcher::HoverHitTest(hover, c.x, c.y), c.expected);
    EXPECT_EQ(launcher::PressHitTest(press, c.x, c.y), c.expected);
    for (int i = 0; i < launcher::kButtonCount; ++i) {
      const bool hit = (i == c.expected);
      EXPECT_EQ(hover[i].currentBitmap, hit ? kMenuButtons[i].hoverBitmap : kMenuButtons[i].normalBitmap);
      EXPECT_EQ(press[i].currentBitmap, hit ? kMenuButtons[i].pressedBitmap : kMenuButtons[i].normalBitmap);
    }
  }
}

TEST(HotItems, a_new_hit_test_puts_the_previous_button_back_to_normal) {
  HotItems items = launcher::MakeMenuHotItems();
  const launcher::HotRect r0 = kMenuButtons[0].rect;
  const launcher::HotRect r2 = kMenuButtons[2].rect;
  launcher::PressHitTest(items, r0.x + 5, r0.y + 5);
  EXPECT_EQ(items[0].currentBitmap, kMenuButtons[0].pressedBitmap);
  // The hover test must also undo a pressed picture, though a press test set it.
  EXPECT_EQ(launcher::HoverHitTest(items, r2.x + 5, r2.y + 5), 2);
  EXPECT_EQ(items[0].currentBitmap, kMenuButtons[0].normalBitmap);
  EXPECT_EQ(items[2].currentBitmap, kMenuButtons[2].hoverBitmap);
}

TEST(HotItems, the_button_column_is_gapless_and_every_button_has_its_own_pictures) {
  for (int i = 0; i < launcher::kButtonCount; ++i) {
    const auto& b = kMenuButtons[i];
    SCOPED_TRACE(i);
    EXPECT_NE(b.normalBitmap, b.hoverBitmap);
    EXPECT_NE(b.normalBitmap, b.pressedBitmap);
    EXPECT_NE(b.hoverBitmap, b.pressedBitmap);
    EXPECT_LE(b.rect.x + b.rect.width, launcher::kMenuWidth);
    EXPECT_LE(b.rect.y + b.rect.height, launcher::kBarRect.y);
    if (i > 0) {
      // Each button starts on the previous one's bottom edge. As edges do not count as hits, that
      // shared line belongs to neither button.
      EXPECT_EQ(b.rect.y, kMenuButtons[i - 1].rect.y + kMenuButtons[i - 1].rect.height);
    }
  }
}

TEST(HotItems, rectangles_at_the_end_of_the_integer_range_do_not_wrap) {
  launcher::HotItem item;
  // The right edge, INT32_MAX - 10 + 100, lies 90 past the largest int32. Wrapped, it would turn
  // negative and the point at INT32_MAX - 5 would miss.
  launcher::SetHotItem(item, {INT32_MAX - 10, INT32_MAX - 10, 100, 100}, 1, 2, 3);
  // The last of the three ids is the picture shown before a hit test has run.
  EXPECT_EQ(item.currentBitmap, 3);
  EXPECT_TRUE(launcher::PointInHotRect(item, INT32_MAX - 5, INT32_MAX - 5));
  EXPECT_FALSE(launcher::PointInHotRect(item, 0, 0));
}

}  // namespace
