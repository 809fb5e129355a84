/*
 * Pins the accessors of a single part record to fixed byte offsets, so that a change of layout
 * shows up here. The usual pattern is to write through a setter, then read back through the
 * matching getter and through the raw ByteAt or Int32At view. Null records, out-of-range indexes
 * and over-long names are tried too, because the accessors answer those with a neutral result.
 * Each test makes its own record, so no state passes between them.
 */
#include "engine/character/part_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/package/data_buffer.h"

namespace {

TEST(PartRecord, attributes_0_to_19_and_20_to_39_live_in_their_two_arrays) {
  auto r = std::make_unique<PartRecord>();
  for (int i = 0; i < 40; ++i) SetPartAttribute(r.get(), i, 1000 + i);
  SetPartAttribute(r.get(), 40, 5);
  SetPartAttribute(r.get(), -1, 5);
  // Index i lives at 68 + 4 * i up to 19 and at 1812 + 4 * (i - 20) from 20 on. Offset 1892 is
  // where index 40 would land, so its zero shows that the write was dropped.
  EXPECT_EQ(r->Int32At(68), 1000);
  EXPECT_EQ(r->Int32At(68 + 19 * 4), 1019);
  EXPECT_EQ(r->Int32At(148), 0);
  EXPECT_EQ(r->Int32At(1812), 1020);
  EXPECT_EQ(r->Int32At(1812 + 19 * 4), 1039);
  EXPECT_EQ(r->Int32At(1892), 0);
  EXPECT_EQ(GetPartAttribute(r.get(), 39), 1039);
  EXPECT_EQ(GetPartAttribute(r.get(), 40), 0);
  EXPECT_EQ(GetPartAttribute(nullptr, 3), 0);
}

TEST(PartRecord, presence_follows_the_first_bytes_of_the_base_name) {
  auto r = std::make_unique<PartRecord>();
  EXPECT_TRUE(IsPartRecordEmpty(r.get()));
  EXPECT_TRUE(IsPartRecordEmpty(nullptr));
  // Only the fourth byte is set and the three before it stay zero, so a test for an empty string
  // would wrongly report no part.
  r->SetByteAt(152 + 3, 'x');
  EXPECT_FALSE(IsPartRecordEmpty(r.get()));
}

TEST(PartRecord, name_and_id_setters_keep_their_limits) {
  auto r = std::make_unique<PartRecord>();
  EXPECT_TRUE(SetPartName(r.get(), std::string(63, 'a').c_str()));
  EXPECT_EQ(std::string(GetPartName(r.get())), std::string(63, 'a'));
  EXPECT_FALSE(SetPartName(r.get(), std::string(64, 'b').c_str()));
  EXPECT_EQ(std::string(GetPartName(r.get())), std::string(63, 'a'));
  EXPECT_STREQ(GetPartName(nullptr), "");

  uint8_t id[16] = {};
  EXPECT_FALSE(SetPartId(r.get(), id));
  id[15] = 9;
  EXPECT_TRUE(SetPartId(r.get(), id));
  uint8_t out[16] = {};
  EXPECT_TRUE(GetPartId(r.get(), out));
  EXPECT_EQ(out[15], 9);
  EXPECT_EQ(r->ByteAt(1892 + 15), 9);
  EXPECT_FALSE(GetPartId(nullptr, out));
}

TEST(PartRecord, vertex_bit_set_holds_indexes_0_to_191_only) {
  auto r = std::make_unique<PartRecord>();
  SetPartFlagBit(r.get(), 0);
  SetPartFlagBit(r.get(), 191);
  SetPartFlagBit(r.get(), 192);  // no room: ignored
  SetPartFlagBit(r.get(), 999);
  SetPartFlagBit(r.get(), -1);
  EXPECT_TRUE(TestPartFlagBit(r.get(), 0));
  EXPECT_TRUE(TestPartFlagBit(r.get(), 191));
  EXPECT_FALSE(TestPartFlagBit(r.get(), 192));
  EXPECT_FALSE(TestPartFlagBit(nullptr, 0));
  // Bit n sits in byte 2036 + n / 8 under the mask 1 << (n % 8): 191 gives byte 2059 and mask
  // 0x80.
  EXPECT_EQ(r->ByteAt(2036), 1);
  EXPECT_EQ(r->ByteAt(2059), 0x80);
  EXPECT_EQ(r->Int32At(2060), 0);  // the word after the set is untouched
  ASSERT_EQ(GetPartBitSet(r.get()), r->Data() + 2036);
  EXPECT_EQ(GetPartBitSet(r.get())[0], 1);
  EXPECT_EQ(GetPartBitSet(r.get())[23], 0x80);
  for (size_t i = 0; i < 28; ++i) {
    EXPECT_EQ(GetPartBitSet(nullptr)[i], 0);
    EXPECT_EQ(GetPartExtraBlock(nullptr)[i], 0);
  }
}

TEST(PartRecord, user_block_round_trips_through_its_28_bytes) {
  PartUserBlock u;
  u.userFlag = 1;
  u.category = 23;
  u.baseNumber = 1;
  for (int i = 0; i < 16; ++i) u.userId[i] = static_cast<uint8_t>(0xA0 + i);
  auto r = std::make_unique<PartRecord>();
  WritePartUserBlock(r->Data() + part::kUserBlock, u);
  EXPECT_EQ(r->Int32At(2000), 1);
  EXPECT_EQ(r->Int32At(2004), 23);
  EXPECT_EQ(r->Int32At(2008), 1);
  EXPECT_EQ(r->ByteAt(2012), 0xA0);
  const PartUserBlock back = ReadPartUserBlock(GetPartExtraBlock(r.get()));
  EXPECT_EQ(back.category, 23);
  EXPECT_EQ(std::memcmp(back.userId, u.userId, 16), 0);
}

TEST(PartRecord, a_borrowed_buffer_is_never_freed_through_the_borrower) {
  auto owner = std::make_unique<PartRecord>();
  auto borrower = std::make_unique<PartRecord>();
  owner->AdoptVertexData(static_cast<uint8_t*>(AllocZeroedBuffer(16)), 16);
  // A record whose borrowed flag says the buffer is another record's.
  borrower->AdoptVertexData(owner->VertexData(), 16);
  borrower->SetInt32At(part::kBorrowed, 1);
  EXPECT_TRUE(borrower->IsBorrowed());
  // The flag makes FreeBuffer forget the pointer without releasing it; otherwise both records
  // would free the same 16 bytes.
  borrower->FreeBuffer();
  EXPECT_EQ(borrower->VertexData(), nullptr);
  EXPECT_FALSE(borrower->IsBorrowed());
  ASSERT_NE(owner->VertexData(), nullptr);
  owner->VertexData()[15] = 1;  // still owned and alive
  owner->FreeBuffer();
  EXPECT_EQ(owner->VertexData(), nullptr);
  EXPECT_EQ(owner->Int32At(1800), 0);
}

}  // namespace
