#pragma once
// The colours a new character starts in (0..255 per channel, as the colour
// sliders hold them): the built-in character, Pindle's and Ostra's new
// character, and the part thumbnails of the colour-linked face and hair
// parts, which show those parts as a new character wears them.
#include <cstdint>

namespace chr {

struct Rgb8 {
  int r, g, b;
};

inline constexpr Rgb8 kNewSkinColour{255, 232, 224};
// The skin's tone bytes (record offset kSkinToneBytes).
inline constexpr std::uint8_t kNewSkinTone[4] = {0, 48, 63, 0};
inline constexpr Rgb8 kNewEyeColour{255, 67, 42};
// The eyebrows and the four hair parts.
inline constexpr Rgb8 kNewHairColour{100, 87, 123};

}  // namespace chr
