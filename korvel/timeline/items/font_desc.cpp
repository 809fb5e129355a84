/*
 * Converts a font description to and from a fixed-size byte record: five 32-bit integers, eight
 * single bytes, then a zero-padded face name. Encoding and decoding spell out the same field order
 * separately, so a change to one must be matched in the other. Integers are stored lowest byte
 * first whatever the host's byte order.
 */
#include "korvel/timeline/items/font_desc.h"

#include <cstring>

#include "platform/os/cp932.h"

namespace korvel::timeline {

namespace {

constexpr std::size_t kIntFields = 5;
constexpr std::size_t kByteFieldsAt = kIntFields * 4;  // 20
constexpr std::size_t kFaceNameAt = kByteFieldsAt + 8;  // 28
static_assert(kFaceNameAt + kFontFaceNameBytes == kFontRecordBytes);

void PutInt32(uint8_t* at, int32_t value) {
  // Going through unsigned keeps the bit pattern of negative values: -12 is written as F4 FF FF
  // FF.
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t GetInt32(const uint8_t* at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
  return static_cast<int32_t>(v);
}

}  // namespace

std::size_t WholeCharactersWithin(const std::string& name, std::size_t limit) {
  std::size_t fit = 0;
  while (fit < name.size()) {
    const std::size_t step = os::IsCp932LeadByte(static_cast<unsigned char>(name[fit])) ? 2 : 1;
    // Stops before a two-byte character that would be split, so three such characters with a limit
    // of 5 give 4. A lead byte ending the name without its partner is left out too.
    if (fit + step > limit || fit + step > name.size()) break;
    fit += step;
  }
  return fit;
}

FontRecord EncodeFontRecord(const FontDesc& font) {
  FontRecord record{};
  const int32_t ints[kIntFields] = {font.height, font.width, font.escapement, font.orientation, font.weight};
  for (std::size_t i = 0; i < kIntFields; ++i) PutInt32(&record[i * 4], ints[i]);
  const uint8_t bytes[8] = {font.italic,       font.underline,     font.strikeOut, font.charSet,
                            font.outPrecision, font.clipPrecision, font.quality,   font.pitchAndFamily};
  std::memcpy(&record[kByteFieldsAt], bytes, sizeof bytes);
  // One byte is held back so that the zeroed record always leaves a terminator after the name.
  const std::size_t n = WholeCharactersWithin(font.faceName, kFontFaceNameBytes - 1);
  std::memcpy(&record[kFaceNameAt], font.faceName.data(), n);
  return record;
}

std::optional<FontDesc> DecodeFontRecord(const uint8_t* bytes, std::size_t size) {
  if (bytes == nullptr || size != kFontRecordBytes) return std::nullopt;
  FontDesc font;
  font.height = GetInt32(bytes);
  font.width = GetInt32(bytes + 4);
  font.escapement = GetInt32(bytes + 8);
  font.orientation = GetInt32(bytes + 12);
  font.weight = GetInt32(bytes + 16);
  const uint8_t* b = bytes + kByteFieldsAt;
  font.italic = b[0];
  font.underline = b[1];
  font.strikeOut = b[2];
  font.charSet = b[3];
  font.outPrecision = b[4];
  font.clipPrecision = b[5];
  font.quality = b[6];
  font.pitchAndFamily = b[7];
  const auto* name = reinterpret_cast<const char*>(bytes + kFaceNameAt);
  // The scan is bounded by the field, so a name that fills it without a terminator is still read
  // correctly.
  std::size_t length = 0;
  while (length < kFontFaceNameBytes && name[length] != '\0') ++length;
  font.faceName.assign(name, length);
  return font;
}

}  // namespace korvel::timeline
