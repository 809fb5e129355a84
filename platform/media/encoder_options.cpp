/*
 * Converts an encoder's chosen options between saved text and key-value pairs, and checks them
 * against the catalogue. ParseEncoderOptions splits the text into lines and keeps those that pass
 * FindEncoderOption and EncoderOptionValueAllowed. EncoderOptionValue later gives the stored value
 * or the fallback.
 */
#include "platform/media/encoder_options.h"

#include <charconv>
#include <cstdint>

namespace media {

bool EncoderOptionValueAllowed(const EncoderOption& option, std::string_view value) {
  if (value.empty()) return false;
  if (option.choices) {
    std::string_view rest = option.choices;
    while (!rest.empty()) {
      const size_t bar = rest.find('|');
      // Compares whole choices, so "fast" does not match "faster". On the last choice bar is npos
      // and substr takes the rest.
      if (rest.substr(0, bar) == value) return true;
      if (bar == std::string_view::npos) break;
      rest.remove_prefix(bar + 1);
    }
    return false;
  }
  int64_t n = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  // The whole text must be a number: "12x" stops early and is refused, as are an empty value, a
  // leading space and a number too large for 64 bits.
  return ec == std::errc() && end == value.data() + value.size() && n >= option.minimum && n <= option.maximum;
}

EncoderOptionValues ParseEncoderOptions(const EncoderEntry& entry, std::string_view text) {
  EncoderOptionValues out;
  if (text.size() > kMaxEncoderOptionsText) return out;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    // Splits at the first equals sign; a line without one is skipped.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    const EncoderOption* option = FindEncoderOption(entry, key);
    if (!option || !EncoderOptionValueAllowed(*option, value)) continue;
    bool replaced = false;
    for (auto& [k, v] : out) {
      if (k == key) {
        // Overwrites in place, so a repeated key keeps its first position.
        v = value;
        replaced = true;
      }
    }
    if (!replaced) out.emplace_back(key, value);
  }
  return out;
}

std::string FormatEncoderOptions(const EncoderOptionValues& values) {
  std::string out;
  for (const auto& [k, v] : values) out += k + "=" + v + "\n";
  return out;
}

std::string EncoderOptionValue(const EncoderOptionValues& values, const EncoderOption& option) {
  for (const auto& [k, v] : values)
    if (k == option.key) return v;
  if (option.fallbackChoice) return option.fallbackChoice;
  if (option.choices) {
    const std::string_view all = option.choices;
    // "left|plane|median" gives "left".
    return std::string(all.substr(0, all.find('|')));
  }
  return std::to_string(option.fallback);
}

}  // namespace media
