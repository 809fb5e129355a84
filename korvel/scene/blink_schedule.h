// Blinks of a face item: per character a list of frames on which a blink
// starts, drawn at random but the same for the same item every time.
#pragma once

#include <cstdint>
#include <vector>

namespace korvel {

// Frames a blink lasts from its start.
inline constexpr int32_t kBlinkFrames = 2;

// Replaces the character's schedule for an item that starts at frame a and
// lasts b frames, drawn from a generator seeded with seed + character x 5 +
// a x b: at offsets 0, 2, 4, ... of the item, one try in six starts a blink,
// and one blink in four is followed by a second 4 frames later; after a blink
// the offset jumps 40 frames on, and the schedule ends past the item's length.
void GenerateBlinkSchedule(int character, int32_t a, int32_t b, uint32_t seed);
// 1 when frame lies within [s, s + 2) of a scheduled blink s, else 0.
int32_t IsBlinkFrame(int character, int32_t frame);
void FreeBlinkSchedule(int character);
// The scheduled blink starts (empty for a character outside 0..2).
const std::vector<int32_t>& GetBlinkSchedule(int character);

}  // namespace korvel
