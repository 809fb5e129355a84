#pragma once
// The saved state of an encoder's settings window: its chosen options as text,
// one "key=value" line each. The text is checked against the encoder's option
// list whenever it is read, so a damaged or foreign state can only drop
// settings, never reach FFmpeg with something the list does not allow.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/media/encoder_catalogue.h"

namespace media {

// The longest state text that is read; anything longer is refused as a whole.
inline constexpr size_t kMaxEncoderOptionsText = 4096;

using EncoderOptionValues = std::vector<std::pair<std::string, std::string>>;

// Whether value is allowed for the option: a decimal integer within its range,
// or one of its choices.
bool EncoderOptionValueAllowed(const EncoderOption& option, std::string_view value);

// The options of text that entry knows with allowed values, in the order of
// the text; a key given twice keeps its last value.
EncoderOptionValues ParseEncoderOptions(const EncoderEntry& entry, std::string_view text);

// "key=value\n" for each pair.
std::string FormatEncoderOptions(const EncoderOptionValues& values);

// The value of key in values, or the option's fallback as text.
std::string EncoderOptionValue(const EncoderOptionValues& values, const EncoderOption& option);

}  // namespace media
