#pragma once
// The one way a caption of the text track is put on screen, for the scene
// build and for playback alike: the entry's two fonts and its offsets scaled
// from the preview's screen size to the back buffer, the fonts made in text
// font slots 0 and 1, the entry's glyphs released and laid out again with its
// four colours, and the slots deleted.
#include <cstdint>

#include "korvel/timeline/tracks/play_track.h"

namespace korvel::timeline {

// 0x00BBGGRR to opaque 0xFFRRGGBB.
uint32_t CaptionColour(ColorRef colour);

// Lays caption entry out as text entry number on a layer (10 - row). A zero
// screen size keeps the entry's sizes.
void LayoutCaption(const TextDisplayEntry& entry, int number, int layer, int screenWidth, int screenHeight);

}  // namespace korvel::timeline
