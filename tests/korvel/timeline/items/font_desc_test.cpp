// Fonts of text items: the 60-byte record they are stored as, both ways.
#include "korvel/timeline/items/font_desc.h"

#include <gtest/gtest.h>

namespace korvel::timeline {
namespace {

TEST(FontDesc, RoundTripsThroughItsSixtyByteRecordWithFieldsInPlace) {
  FontDesc font;
  font.height = -20;
  font.weight = 700;
  font.italic = 1;
  font.charSet = 128;
  font.quality = 1;
  font.pitchAndFamily = 0x31;
  font.faceName = "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";  // "ＭＳ Ｐゴシック"
  const FontRecord record = EncodeFontRecord(font);
  EXPECT_EQ(record[0], 0xEC);  // -20, little-endian
  EXPECT_EQ(record[3], 0xFF);
  EXPECT_EQ(record[16], 0xBC);  // 700
  EXPECT_EQ(record[17], 0x02);
  EXPECT_EQ(record[20], 1);    // italic
  EXPECT_EQ(record[23], 128);  // character set
  EXPECT_EQ(record[28], 0x82);
  EXPECT_EQ(record[28 + font.faceName.size()], 0);
  const auto back = DecodeFontRecord(record.data(), record.size());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, font);
}

TEST(FontDesc, ALongNameIsCutAtAWholeCharacterAndAnUnendedNameStaysInsideTheRecord) {
  FontDesc font;
  font.faceName = std::string(30, 'a') + "\x83\x4e";  // 32 bytes, last character two bytes
  FontRecord record = EncodeFontRecord(font);
  EXPECT_EQ(record[28 + 30], 0);  // the two-byte character does not fit with the zero
  EXPECT_EQ(DecodeFontRecord(record.data(), record.size())->faceName, std::string(30, 'a'));

  for (size_t i = 28; i < 60; ++i) record[i] = 'b';  // no terminating zero
  EXPECT_EQ(DecodeFontRecord(record.data(), record.size())->faceName, std::string(32, 'b'));
}

TEST(FontDesc, ARecordOfAnotherSizeIsRefused) {
  const FontRecord record{};
  EXPECT_FALSE(DecodeFontRecord(record.data(), 59).has_value());
  EXPECT_FALSE(DecodeFontRecord(record.data(), 61).has_value());
  EXPECT_FALSE(DecodeFontRecord(nullptr, 60).has_value());
}

}  // namespace
}  // namespace korvel::timeline
