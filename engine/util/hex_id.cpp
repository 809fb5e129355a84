/*
 * Converts 16-byte identifiers to and from hexadecimal text; reading fills all 16 bytes whatever
 * the text holds and reports trouble through its result.
 */
#include "engine/util/hex_id.h"

#include <cstddef>

namespace {

// The value of a hexadecimal digit; -1 for any other character.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int HexToBytes(uint8_t out[16], const char* text) {
  int result = 0;
  size_t i = 0;
  for (; i < 16; ++i) {
    char hi = text[2 * i];
    // The second character is read only when the first is not the terminator, so "abc" gives byte
    // 0xab and its lone "c" is dropped.
    char lo = hi ? text[2 * i + 1] : '\0';
    if (hi == '\0' || lo == '\0') break;
    int h = DigitValue(hi);
    int l = DigitValue(lo);
    if (h < 0 || l < 0) result = 1;
    out[i] = static_cast<uint8_t>((h < 0 ? 0 : h) * 16 + (l < 0 ? 0 : l));
  }
  if (i < 16) {
    result = 1;
    for (; i < 16; ++i) out[i] = 0;
  }
  return result;
}

void BytesToHex(char out[33], const uint8_t bytes[16]) {
  static const char kDigits[] = "0123456789abcdef";
  for (int i = 0; i < 16; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  out[32] = '\0';
}
