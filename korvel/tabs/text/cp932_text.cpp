/*
 * Measures and cuts UTF-8 text through the platform's CP932 conversion.
 */
#include "korvel/tabs/text/cp932_text.h"

#include <algorithm>

#include "platform/os/cp932.h"

namespace korvel::tabs {

bool FitsCp932(const std::string& utf8) {
  // The conversion writes '?' for each character it cannot hold.
  const std::string cp932 = os::Utf8ToCp932(utf8);
  // A typed '?' is on both sides and cancels out; CP932 trail bytes start at 0x40, so none is
  // taken for one.
  return std::count(cp932.begin(), cp932.end(), '?') == std::count(utf8.begin(), utf8.end(), '?');
}

std::string CutToCp932Bytes(const std::string& utf8, std::size_t limit) {
  std::size_t bytes = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    std::size_t n = b >= 0xF0 ? 4 : (b >= 0xE0 ? 3 : (b >= 0xC0 ? 2 : 1));
    n = std::min(n, utf8.size() - i);
    const std::size_t width = os::Utf8ToCp932(std::string_view(utf8).substr(i, n)).size();
    // With limit 3, two double-byte characters give 2 + 2 > 3 and the first alone stays.
    if (bytes + width > limit) break;
    bytes += width;
    i += n;
  }
  return utf8.substr(0, i);
}

}  // namespace korvel::tabs
