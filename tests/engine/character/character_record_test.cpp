/*
 * Checks the byte layout of a character record: what a reset writes, which regions decide whether
 * two records are the same character, where the body and costume copies split, and how damaged
 * values and outside accesses are bounded. DefaultRecord supplies reset records, while
 * ExpectedDefault rebuilds the same image from plain offsets, so the two can disagree. Offsets are
 * absolute byte positions; the costume block starts at 88901 and runs to the end of the record at
 * 89429.
 */
#include "engine/character/character_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace chr;

std::unique_ptr<CharacterRecord> DefaultRecord() {
  auto r = std::make_unique<CharacterRecord>();
  ResetCharacterRecord(r.get());
  return r;
}

// The expected default record, built independently of the reset code from the
// documented list of non-zero fields.
std::vector<uint8_t> ExpectedDefault() {
  std::vector<uint8_t> b(kRecordBytes, 0);
  // Goes through memcpy because fields sit at odd offsets, such as 1 and 88761, where a direct
  // int32 store would be misaligned.
  auto i32 = [&](size_t off, int32_t v) { std::memcpy(&b[off], &v, 4); };
  auto white = [&](size_t off) {
    const float one = 1.0f;
    for (int i = 0; i < 4; ++i) std::memcpy(&b[off + i * 4], &one, 4);
  };
  b[0] = 3;
  // The word after the first byte holds the record's own size in bytes.
  i32(1, 89429);
  white(1105);
  white(88773);
  white(88789);
  white(88805);
  for (int i = 0; i < 4; ++i) white(88837 + i * 16);
  // These colours close the record: the last starts at 89221 + 12 * 16 = 89413 and ends at 89429.
  for (int i = 0; i < 13; ++i) white(88901 + 320 + i * 16);
  for (int s = 0; s < 20; ++s) {
    for (size_t o : {12, 80, 140, 156, 172}) i32(66657 + s * 1104 + o, 999);
  }
  i32(88761, 999);
  i32(88765, 999);
  i32(88769, 999);
  for (size_t o : {16, 24, 32, 40, 48}) i32(88901 + o, 999);
  // Six lists of 44 bytes start at 88957, and the last ends at 89221, exactly where the costume
  // colours begin.
  for (int a = 0; a < 6; ++a) {
    for (int i = 0; i < 5; ++i) i32(88901 + 56 + a * 44 + i * 4, 999);
  }
  return b;
}

TEST(CharacterRecord, default_record_matches_the_documented_fields_byte_for_byte) {
  auto r = DefaultRecord();
  const std::vector<uint8_t> expected = ExpectedDefault();
  size_t firstDiff = kRecordBytes;
  for (size_t i = 0; i < kRecordBytes; ++i) {
    if (r->Data()[i] != expected[i]) {
      firstDiff = i;
      break;
    }
  }
  EXPECT_EQ(firstDiff, kRecordBytes) << "first differing byte";
  // The default record leaves the skin-tone bytes zero; the default character sets them.
  EXPECT_EQ(r->ByteAt(7969), 0);
  EXPECT_EQ(r->ByteAt(7970), 0);
}

TEST(CharacterRecord, reset_overwrites_whatever_the_record_held) {
  auto r = std::make_unique<CharacterRecord>();
  // The fill is non-zero so that a byte the reset skips shows up as a difference.
  std::memset(r->Data(), 0xAB, kRecordBytes);
  ResetCharacterRecord(r.get());
  EXPECT_EQ(std::memcmp(r->Data(), ExpectedDefault().data(), kRecordBytes), 0);
}

struct SameCase {
  const char* what;
  size_t offset;  // an int32 to change
  bool same;
};

TEST(CharacterRecord, same_character_compares_header_hair_face_heads_and_costume) {
  // Face slots count by their head alone: a change at +4 or +16 in a slot makes another character,
  // one at +80 does not.
  const SameCase cases[] = {
      {"slider 0", 7841, true},
      {"mole", 88769, true},
      {"face slot 5 beyond its head", 66657 + 5 * 1104 + 80, true},
      {"frame scale", 1121, true},
      {"skin colour", 1105, true},
      {"slot-0 eye", 66657 + 4, false},
      {"slot-19 mouth", 66657 + 19 * 1104 + 16, false},
      {"hair front part", 88821, false},
      {"hair colour", 88837, false},
      {"name", 9, false},
      {"header carried bytes", 1093, false},
      {"inner top", 88901, false},
      {"last costume colour", 89425, false},
  };
  auto a = DefaultRecord();
  for (const SameCase& c : cases) {
    // A fresh record per case keeps one change from carrying over into the next.
    auto b = DefaultRecord();
    b->SetInt32At(c.offset, b->Int32At(c.offset) + 7);
    EXPECT_EQ(IsSameCharacterRecord(*a, *b), c.same) << c.what;
  }
}

TEST(CharacterRecord, body_and_costume_copies_split_at_the_costume_block) {
  auto src = DefaultRecord();
  // The int32 covers bytes 88897 to 88900, so it ends right before the costume block.
  src->SetInt32At(88900 - 3, 0x11223344);  // last bytes of the hair block
  src->SetInt32At(88901, 42);              // inner top
  auto body = std::make_unique<CharacterRecord>();
  CopyCharacterBody(body.get(), src.get());
  EXPECT_EQ(std::memcmp(body->Data(), src->Data(), 88901), 0);
  // The source holds 42 here; zero shows that the body copy stopped at 88901 and left the new
  // record's own bytes alone.
  EXPECT_EQ(body->Int32At(88901), 0);

  auto costume = std::make_unique<CharacterRecord>();
  CopyCostumeBlock(costume.get(), src.get());
  EXPECT_EQ(costume->Int32At(88901), 42);
  EXPECT_EQ(costume->Int32At(88897), 0);
  EXPECT_EQ(std::memcmp(costume->Data() + 88901, src->Data() + 88901, 528), 0);
}

TEST(CharacterRecord, sanitising_terminates_names_and_clamps_accessory_counts) {
  auto r = DefaultRecord();
  std::memset(r->Data() + kName, 'N', kNameBytes);
  std::memset(r->Data() + FrameScale(47) + kFrameScaleBoneOffset, 'B', kFrameScaleBoneBytes);
  r->SetInt32At(AccessoryList(0) + kAccessoryCount, 9);
  r->SetInt32At(AccessoryList(5) + kAccessoryCount, -3);
  // The count is clamped on reading, before any sanitising; SanitizeCharacterRecord then stores
  // the clamped values, 9 as 5 and -3 as 0.
  EXPECT_EQ(AccessoryCountOf(*r, 0), 5);
  EXPECT_EQ(AccessoryCountOf(*r, 5), 0);
  SanitizeCharacterRecord(r.get());
  EXPECT_EQ(std::strlen(r->TextAt(kName, kNameBytes)), 63u);
  EXPECT_EQ(std::strlen(r->TextAt(FrameScale(47) + kFrameScaleBoneOffset, kFrameScaleBoneBytes)), 127u);
  EXPECT_EQ(r->Int32At(AccessoryList(0) + kAccessoryCount), 5);
  EXPECT_EQ(r->Int32At(AccessoryList(5) + kAccessoryCount), 0);
}

TEST(CharacterRecord, accesses_outside_the_image_read_zero_and_write_nothing) {
  auto r = DefaultRecord();
  // Two of the four bytes would still lie inside the record, yet the access is refused whole, so
  // the write below leaves even those two unchanged.
  EXPECT_EQ(r->Int32At(kRecordBytes - 2), 0);
  r->SetInt32At(kRecordBytes - 2, -1);
  EXPECT_EQ(std::memcmp(r->Data(), ExpectedDefault().data(), kRecordBytes), 0);
  EXPECT_EQ(r->BytesAt(kRecordBytes, 1), nullptr);
}

}  // namespace
