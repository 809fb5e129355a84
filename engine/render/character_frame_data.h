// The per-frame work on the characters' part meshes that the frame renderer
// does before anything is drawn.
#pragma once

#include <cstdint>

// Face-part morph cross-fades with gaze, then the costume and body morphs, for
// the instance slots [first, end). character is the frame's character (-1: each
// slot's own); gaze holds the three characters' gaze requests.
void UpdateCharacterFrameData(int first, int end, int character, const int32_t gaze[3]);
// Material colour links of the character meshes in [first, end).
void ApplyCharacterColourLinks(int first, int end, int character);
