#pragma once
// Fonts and colours as text items keep them. A text item stores two fonts (the
// text's and the ruby's) and four colours; project files hold each font as the
// 60-byte font record of the desktop's font dialog (five little-endian int32,
// eight bytes, a 32-byte zero-terminated CP932 face name) and each colour as a
// 0x00BBGGRR word. FontDesc is the portable form of that record: it converts to
// and from the 60 bytes exactly, without laying a C++ object over file bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace korvel::timeline {

// A colour word, red in the low byte.
using ColorRef = uint32_t;

inline constexpr std::size_t kFontRecordBytes = 60;
inline constexpr std::size_t kFontFaceNameBytes = 32;  // with the terminating zero

struct FontDesc {
  int32_t height = 0;  // negative: character height in pixels; positive: cell height
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 0;  // 400 regular, 700 bold
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charSet = 0;  // 128 for the Japanese character set
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  std::string faceName;  // CP932, at most 31 bytes in a record

  bool operator==(const FontDesc&) const = default;
};

using FontRecord = std::array<uint8_t, kFontRecordBytes>;

// How many bytes of a CP932 text fit in limit bytes without splitting a
// two-byte character (a lone lead byte at the end is left out).
std::size_t WholeCharactersWithin(const std::string& name, std::size_t limit);

// The 60-byte record of a font. A face name longer than 31 bytes is cut at the
// last whole CP932 character that fits, so the record always ends its name.
FontRecord EncodeFontRecord(const FontDesc& font);

// The font of a 60-byte record; nothing when size is not 60. The face name
// ends at its first zero byte, or after 32 bytes when the record has none.
std::optional<FontDesc> DecodeFontRecord(const uint8_t* bytes, std::size_t size);

}  // namespace korvel::timeline
