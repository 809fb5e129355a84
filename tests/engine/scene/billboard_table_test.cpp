// The billboard table's setters: what SetBillboard fills and keeps, and
// numbers outside the table.
#include <gtest/gtest.h>

#include "engine/scene/billboards.h"

namespace {

// The table is global, so it is reset on both sides of a test: earlier records cannot leak in and
// these cannot leak out.
struct BillboardTable : ::testing::Test {
  BillboardTable() { ResetBillboards(); }
  ~BillboardTable() override { ResetBillboards(); }
};

TEST_F(BillboardTable, set_billboard_fills_the_defaults_and_keeps_the_mode) {
  // Mode, colour and rotation get unusual values first, so the checks can tell what SetBillboard
  // overwrites from what it leaves alone.
  SetBillboardMode(4, 2);
  SetBillboardColour(4, 1, 2, 3, 4);
  SetBillboardRotation(4, 10, 20, 30);
  // 0x10064 needs more than 16 bits; cut to 16 it would read back as 100.
  ASSERT_TRUE(SetBillboard(4, 0x10064, 1.5, 2.5, 3.5, 48));
  const BillboardRecord* b = GetBillboardRecord(4);
  EXPECT_EQ(b->mode, 2);
  EXPECT_EQ(b->flags, 48u);
  EXPECT_EQ(b->scaleX, 1.0);
  EXPECT_EQ(b->scaleY, 1.0);
  // Four bytes can only reach 1020 together if each is 255.
  EXPECT_EQ(b->colour[0] + b->colour[1] + b->colour[2] + b->colour[3], 4 * 255);
  EXPECT_EQ(b->rotation[2], 0.0f);
  EXPECT_EQ(b->srcBlend, 5u);
  EXPECT_EQ(b->destBlend, 6u);
  EXPECT_EQ(b->shown + b->inUse, 2);
  EXPECT_EQ(GetBillboardImage(4), 0x10064);
  float p[3];
  ASSERT_TRUE(GetBillboardPosition(4, p));
  EXPECT_FLOAT_EQ(p[1], 2.5f);
  // Colour bytes are kept blue, green, red, alpha.
  SetBillboardColour(4, 40, 30, 20, 10);
  // The setter takes alpha first, so its last argument, 10, lands in byte 0 and its first, 40, in
  // byte 3. The record pointer from above still shows the change.
  EXPECT_EQ(b->colour[0], 10);
  EXPECT_EQ(b->colour[3], 40);
  ASSERT_TRUE(ClearBillboard(4));
  EXPECT_EQ(b->inUse, 0);
  EXPECT_EQ(b->mode, 0);
}

TEST_F(BillboardTable, numbers_outside_the_table_return_false_and_change_nothing) {
  float out[3] = {7, 7, 7};
  // One past the end, below the start, and a number that would become 0 if cut to 16 bits.
  for (int n : {1024, -1, 65536}) {
    EXPECT_FALSE(SetBillboard(n, 1, 0, 0, 0, 16)) << n;
    EXPECT_FALSE(ClearBillboard(n));
    EXPECT_FALSE(SetBillboardPosition(n, 1, 2, 3));
    EXPECT_FALSE(SetBillboardPositionF(n, 1, 2, 3));
    EXPECT_FALSE(GetBillboardPosition(n, out));
    EXPECT_FALSE(SetBillboardScale(n, 2, 2));
    EXPECT_FALSE(SetBillboardRotation(n, 1, 2, 3));
    EXPECT_FALSE(GetBillboardRotation(n, out));
    EXPECT_FALSE(SetBillboardColour(n, 1, 2, 3, 4));
    EXPECT_FALSE(SetBillboardMode(n, 1));
    EXPECT_FALSE(SetBillboardInUse(n, 1));
    EXPECT_FALSE(SetBillboardImage(n, 3));
    EXPECT_EQ(GetBillboardImage(n), -1);
    EXPECT_EQ(GetBillboardRecord(n), nullptr);
  }
  // Still three sevens, so the failing getters wrote nothing.
  EXPECT_EQ(out[0] + out[1] + out[2], 21.0f);
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(GetBillboardRecord(i)->inUse, 0) << i;
}

}  // namespace
