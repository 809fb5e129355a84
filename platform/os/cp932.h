#pragma once
// CP932 (Windows Shift-JIS) text and its UTF-8 form. Text inside the engine and
// its files is CP932; it becomes UTF-8 only where it meets Qt or the file system.
#include <string>
#include <string_view>

namespace os {

// Converts CP932 bytes to UTF-8 with Windows' mapping (0x8160 -> U+FF5E and so on);
// a byte sequence that is not CP932 becomes U+FFFD. The escapes that
// Utf8ToCp932Path writes become the character or byte they stand for.
std::string Cp932ToUtf8(std::string_view cp932);

// Converts UTF-8 to CP932 bytes; a character CP932 cannot hold, or a broken UTF-8
// sequence, becomes '?'.
std::string Utf8ToCp932(std::string_view utf8);

// Converts a file-system path (UTF-8, or any bytes) to the CP932 form the engine
// holds, without loss: a character CP932 holds exactly is written in CP932; any
// other character becomes 0xFF and six hex digits of its code point, and a byte
// that is not UTF-8 becomes 0xFE and two hex digits. Neither lead byte occurs in
// CP932, and an escape holds no separator or dot, so paths split and compare as
// before; Cp932ToUtf8 gives the path back byte for byte.
std::string Utf8ToCp932Path(std::string_view utf8);

// The longest start of cp932 (a path's engine form, as Utf8ToCp932Path gives
// it) of at most limit bytes that ends between characters: a double-byte
// character and a path escape are kept whole or left out whole.
std::string CutCp932Path(std::string_view cp932, size_t limit);

// Text shown to the user (a message, a question, a caption) that may name a
// file: the lossless form above, so a message box, which converts it back with
// Cp932ToUtf8, shows every character of the name instead of a '?'.
inline std::string Utf8ToCp932Shown(std::string_view utf8) { return Utf8ToCp932Path(utf8); }

// True for a byte that starts a double-byte CP932 character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsCp932LeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace os
