// The sprite and sprite-image tables: defaults, what SetSprite keeps, range
// handling, the depth sort and the parent chain.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/scene/sprite_table.h"

namespace {

// Checks the sprite and sprite-image tables by themselves, with no device or texture behind them.
// The tests write through the setters and read back through the records and getters, and the
// fixture resets both tables around each test because they are shared state. A sprite refers to an
// image by number and an image to a texture slot, so a sprite's size depends on both links. The
// sorting helper orders sprite numbers by the depths stored in the table, so the sprites must be
// set before it is called.
class SpriteTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSprites();
    ResetSpriteImages();
  }
  void TearDown() override {
    ResetSprites();
    ResetSpriteImages();
  }
  static std::vector<uint16_t> Sorted(std::vector<uint16_t> list) {
    // The list was passed by value, so the sort works on a copy and the caller's list keeps its
    // order.
    SortSpritesByDepth(list.data(), static_cast<int>(list.size()));
    return list;
  }
};

TEST_F(SpriteTable, a_reset_sprite_has_the_documented_defaults) {
  const SpriteRecord* s = GetSpriteRecord(7);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->flags, 1u);
  EXPECT_EQ(s->scaleX, 1.0);
  EXPECT_EQ(s->srcBlend, 5u);
  EXPECT_EQ(s->destBlend, 6u);
  EXPECT_EQ(s->parent, -1);
  EXPECT_EQ(s->shown, 0);
  EXPECT_EQ(s->inUse, 0);
  EXPECT_EQ(s->colour[3], 255);
  // The reset returns the number of entries in the table.
  EXPECT_EQ(ResetSprites(), 2048);
  EXPECT_EQ(ResetSpriteImages(), 2048);
}

TEST_F(SpriteTable, set_sprite_keeps_the_layered_flag_and_parent_and_resets_the_rest) {
  SetSpriteLayered(3, 0x100);  // only the low byte counts
  EXPECT_EQ(GetSpriteRecord(3)->layered, 0);
  // The low byte of 0x101 is 1, so the flag is set, whereas 0x100 above was stored as 0.
  SetSpriteLayered(3, 0x101);
  SetSpriteParent(3, 9);
  // Scale, rotation and colour are moved off their defaults so that the reset by SetSprite can be
  // seen.
  SetSpriteScale(3, 4, 5);
  GetSpriteRecord(3)->rotation = 30;
  GetSpriteRecord(3)->colour[0] = 1;
  // Reusing a number does not detach it: the parent and layered flag from the earlier use stay
  // until they are set again or the sprite is reset.
  SetSprite(3, 16, 10.5, 20.25, 0.5, 2, 3, 11);
  const SpriteRecord* s = GetSpriteRecord(3);
  EXPECT_EQ(s->layered, 1);
  EXPECT_EQ(s->parent, 9);
  EXPECT_EQ(s->flags, 16u);
  EXPECT_EQ(s->scaleX, 1.0);
  EXPECT_EQ(s->scaleY, 1.0);
  EXPECT_EQ(s->rotation, 0.0f);
  EXPECT_EQ(s->colour[0], 255);
  EXPECT_EQ(s->shown, 1);
  EXPECT_EQ(s->inUse, 1);
  EXPECT_EQ(s->x, 10.5);
  EXPECT_EQ(s->y, 20.25);
  EXPECT_EQ(s->depth, 0.5);
  EXPECT_EQ(GetSpriteX(3), 10);
  EXPECT_EQ(GetSpriteY(3), 20);
  float p[3];
  GetSpritePositionF(3, p);
  EXPECT_FLOAT_EQ(p[2], 0.5f);
  // The search returns the lowest free number, so taking sprite 3 does not move it past 0.
  EXPECT_EQ(FindFreeSprite(), 0);
  SetSprite(0, 1, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(FindFreeSprite(), 1);
  // These values are exact in binary, so they can be compared for equality after being stored.
  SetSpritePositionF(3, -7.75f, 2.5f, 0.125f);
  GetSpritePositionF(3, p);
  EXPECT_EQ(p[0], -7.75f);
  EXPECT_EQ(p[1], 2.5f);
  EXPECT_EQ(p[2], 0.125f);
  EXPECT_EQ(GetSpriteX(3), -7) << "truncated toward zero";
}

TEST_F(SpriteTable, numbers_outside_the_tables_change_nothing_and_read_as_defaults) {
  // Sprite numbers are 16-bit: -1 is 65535, outside the table.
  for (int n : {2048, 65535, -1}) {
    SetSprite(n, 16, 1, 2, 3, 0, 0, 0);
    ShowSprite(n);
    SetSpriteParent(n, 4);
    SetSpriteLayered(n, 1);
    SetSpritePositionF(n, 1, 2, 3);
    SetSpritePosition2D(n, 1, 2);
    SetSpriteScale(n, 2, 2);
    SetSpriteImageNumber(n, 5);
    ResetSprite(n);
    EXPECT_EQ(GetSpriteRecord(n), nullptr) << n;
    EXPECT_EQ(IsSpriteShown(n), 0) << n;
    EXPECT_EQ(GetSpriteX(n), 0) << n;
    // The outputs start non-zero, here and for the size below, so the zeros prove that the getter
    // wrote them.
    float p[3] = {9, 9, 9};
    GetSpritePositionF(n, p);
    EXPECT_EQ(p[0] + p[1] + p[2], 0.0f) << n;
    int w = 7, h = 7;
    GetSpriteSize(n, &w, &h);
    EXPECT_EQ(w + h, 0) << n;
  }
  for (int n : {2048, -1}) {
    SetSpriteImage(n, 1, 0, 0, 8, 8);
    SetSpriteImageSize(n, 3, 3);
    SetSpriteImageInUse(n, 0);
    EXPECT_EQ(IsSpriteImageInUse(n), 1) << "an image outside the table reads as taken";
    EXPECT_EQ(GetSpriteImageRecord(n), nullptr);
  }
  // The tables stayed as reset.
  EXPECT_EQ(CountFreeSpriteImages(), 2048);
  EXPECT_EQ(FindFreeSprite(), 0);
  // The sweep covers whole tables because a number that wrapped round, such as 2048 to 0, would
  // mark a valid entry as in use.
  for (int i = 0; i < 2048; ++i) {
    ASSERT_EQ(GetSpriteRecord(i)->inUse, 0) << i;
    ASSERT_EQ(GetSpriteImageRecord(i)->inUse, 0) << i;
  }
}

TEST_F(SpriteTable, image_bookkeeping_finds_and_counts_free_images) {
  SetSpriteImage(0, 4, 1, 2, 30, 40, 7, 8, 9);
  const SpriteImageRecord* r = GetSpriteImageRecord(0);
  EXPECT_EQ(r->inUse, 1);
  EXPECT_EQ(r->textureSlot, 4);
  EXPECT_EQ(r->x * 10 + r->y, 12);
  SetSpriteImage(1, -1, 0, 0, 1, 1);
  EXPECT_EQ(FindFreeSpriteImage(), 2);
  // Two of the 2048 images are taken, which leaves 2046.
  EXPECT_EQ(CountFreeSpriteImages(), 2046);
  int w = 0, h = 0;
  GetSpriteImageSize(0, &w, &h);
  EXPECT_EQ(w, 30);
  EXPECT_EQ(h, 40);
  SetSpriteImageSize(0, 5, 6);
  GetSpriteImageSize(0, &w, &h);
  EXPECT_EQ(w * 10 + h, 56);
  // The three trailing arguments go to the reserved fields, and changing the size leaves them
  // alone.
  EXPECT_EQ(GetSpriteImageRecord(0)->reserved[2], 9);
  ClearSpriteImage(1);
  EXPECT_EQ(FindFreeSpriteImage(), 1);
  EXPECT_EQ(IsSpriteImageInUse(1), 0);
  // Setting the use mark alone is enough to take the image out of the free search and the count.
  SetSpriteImageInUse(1, 1);
  EXPECT_EQ(IsSpriteImageInUse(1), 1);
  EXPECT_EQ(FindFreeSpriteImage(), 2);
  EXPECT_EQ(CountFreeSpriteImages(), 2046);
  // Without a texture in the slot the sprite has no size.
  SetSprite(0, 1, 0, 0, 0, 0, 0, 0);
  // Image 0 is in use, but nothing was put in its texture slot 4, so its stored 5 x 6 is not
  // reported.
  GetSpriteSize(0, &w, &h);
  EXPECT_EQ(w + h, 0);
}

TEST_F(SpriteTable, the_depth_sort_puts_the_largest_depth_first_and_reverses_some_equal_depths) {
  SetSprite(0, 1, 0, 0, 1, 0, 0, 0);
  SetSprite(1, 1, 0, 0, 5, 0, 0, 0);
  EXPECT_EQ(Sorted({0, 1}), (std::vector<uint16_t>{1, 0}));
  // A, B, C with depths 0, 1, 1 come out C, B, A.
  SetSprite(10, 1, 0, 0, 0, 0, 0, 0);
  SetSprite(11, 1, 0, 0, 1, 0, 0, 0);
  SetSprite(12, 1, 0, 0, 1, 0, 0, 0);
  // A stable sort would give 11, 12, 10, so callers cannot count on equal depths keeping their
  // list order.
  EXPECT_EQ(Sorted({10, 11, 12}), (std::vector<uint16_t>{12, 11, 10}));
  EXPECT_EQ(Sorted({}), (std::vector<uint16_t>{}));
}

TEST_F(SpriteTable, the_parent_chain_sums_positions_and_falls_back_to_the_own_position) {
  SetSprite(1, 1, 10, 20, 0, 0, 0, 0);
  SetSprite(2, 1, 100, 200, 0, 0, 0, 0);
  SetSprite(3, 1, 1000, 2000, 0, 0, 0, 0);
  double x = 0, y = 0;
  SpriteChainPosition(1, &x, &y);
  EXPECT_EQ(x, 10);  // no parent
  SetSpriteParent(1, 2);
  SetSpriteParent(2, 3);
  SpriteChainPosition(1, &x, &y);
  // The sprite's own position is added to those of its ancestors: 10 + 100 + 1000 for x and 20 +
  // 200 + 2000 for y.
  EXPECT_EQ(x, 1110);
  EXPECT_EQ(y, 2220);

  struct Case {
    const char* what;
    // The lambdas below capture nothing, which is what lets them convert to this plain function
    // pointer.
    void (*arrange)();
  };
  const Case cases[] = {
      {"a parent not in use", [] { ResetSprite(3); }},
      {"a parent outside the table", [] { SetSpriteParent(2, 5000); }},
      {"a sprite parented to itself", [] { SetSpriteParent(1, 1); }},
      {"a cycle through a descendant", [] { SetSpriteParent(3, 1); }},
  };
  for (const Case& c : cases) {
    // Each case starts from the same chain 1, 2, 3. Sprite 3 is set again because the first case
    // resets it, and the parents are set explicitly because SetSprite keeps old ones.
    SetSprite(3, 1, 1000, 2000, 0, 0, 0, 0);
    SetSpriteParent(1, 2);
    SetSpriteParent(2, 3);
    SetSpriteParent(3, -1);
    c.arrange();
    SpriteChainPosition(1, &x, &y);
    // One bad link drops the whole sum, not just the part beyond it: with sprite 3 out of use the
    // result is 10, not the 110 that sprite 2 alone would give. The two looping cases also show
    // that the walk ends.
    EXPECT_EQ(x, 10) << c.what;
    EXPECT_EQ(y, 20) << c.what;
  }
}

}  // namespace
