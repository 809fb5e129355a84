#pragma once
// Mouth shapes of lip-sync, and the shape a sung syllable makes.
#include <cstdint>
#include <string_view>

// The six mouth shapes a lip item or voice segment names.
enum MouthShape : uint8_t {
  kMouthA = 0,  // also the default
  kMouthI = 1,
  kMouthU = 2,
  kMouthE = 3,
  kMouthO = 4,
  kMouthN = 5,  // closed
};

// The mouth shape of one lyric syllable (CP932): the kana lists by vowel are
// tried in the order a, i, u, e, o, then "ん"; a list matches the whole text
// exactly, or a romanised text that contains the vowel's letter ("n" for the
// closed shape; letters are looked for case-sensitively at character
// boundaries, never inside a double-byte character). Anything else is "a".
// "-" continues the previous syllable: it returns the shape and level of the
// last other call (0 and 0.0 before any) and changes neither. Every other
// text writes the level 1.0 and becomes the previous syllable.
int KanaToMouthShape(std::string_view syllableCp932, float* level);
