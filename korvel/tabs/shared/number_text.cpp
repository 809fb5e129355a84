/*
 * Checks a number field's text against its bounds, and folds full-width characters to half-width.
 * The check accepts ASCII digits only and does no folding itself, so full-width digits count as
 * non-numeric unless ToHalfWidth has run first.
 */
#include "korvel/tabs/shared/number_text.h"

#include <algorithm>
#include <cstdint>

namespace korvel::tabs {
namespace {

// Leaves out untouched on failure; an empty text or a lone sign fails.
bool ParseInt(const std::string& text, long long* out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    // The cap at 2^40 keeps v * 10 from overflowing on long input, yet lies far beyond int, so the
    // caller's clamp still picks the right bound.
    v = std::min<long long>(v * 10 + (text[i] - '0'), 1LL << 40);
  }
  *out = negative ? -v : v;
  return true;
}

}  // namespace

CheckedNumber CheckNumberText(const std::string& text, const std::string& lastValid, int minimum, int maximum) {
  // Bounds that cross (a neighbour that overlaps already) give the minimum.
  if (maximum < minimum) maximum = minimum;
  long long v = 0;
  CheckedNumber result;
  if (!ParseInt(text, &v)) {
    result.restored = true;
    if (!ParseInt(lastValid, &v)) v = minimum;
  }
  v = std::clamp<long long>(v, minimum, maximum);
  result.value = static_cast<int>(v);
  // ParseInt overwrites v here, so result.value must be set before. With bounds 0..10 and an empty
  // text, a last text of "007" comes back unchanged, but "50" shows "10".
  result.text = (result.restored && ParseInt(lastValid, &v) && v >= minimum && v <= maximum)
                    ? lastValid
                    : std::to_string(result.value);
  return result;
}

std::string ToHalfWidth(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 == 0xEF && i + 2 < utf8.size()) {
      // The bytes EF BC 91 give 0xFF11, which leaves as 0x31, the digit 1.
      const uint32_t cp = ((b0 & 0x0F) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6) |
                          (static_cast<unsigned char>(utf8[i + 2]) & 0x3F);
      if (cp >= 0xFF01 && cp <= 0xFF5E) {
        out.push_back(static_cast<char>(cp - 0xFF01 + 0x21));
        i += 3;
        continue;
      }
    }
    if (b0 == 0xE3 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
        static_cast<unsigned char>(utf8[i + 2]) == 0x80) {
      out.push_back(' ');
      i += 3;
      continue;
    }
    out.push_back(utf8[i]);
    ++i;
  }
  return out;
}

}  // namespace korvel::tabs
