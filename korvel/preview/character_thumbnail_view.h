// The project page's character picture as the engine draws it: the slot's
// character alone, at the origin, in view 2 of window render slot 2, lit by
// two lights of its own, then read back and scaled to 176 x 247. The slot's
// swap chain presents to a window of its own that shows nothing, so no frame
// of the picture reaches another window.
//
// User-interface thread only; the render callback runs inside the engine
// tick under the frame and scene locks.
#pragma once

#include "platform/gfx/image.h"

namespace korvel {

inline constexpr int kCharacterThumbnailSlot = 2;  // window render slot and view
inline constexpr int kCharacterThumbnailWidth = 176;
inline constexpr int kCharacterThumbnailHeight = 247;

// Gives render slot 2 the picture's size; before the device starts, which
// makes the slot's chain.
void PrepareCharacterThumbnailSlot();

// Registers render slot 2 with its window and the render callback for the
// character; false when the slot has no swap chain or back buffer.
bool BeginCharacterThumbnailView(int character);
// Render slot 2 without window and callback.
void EndCharacterThumbnailView();
// Every instance of the character drawn by view 2 (on) or the preview's view 0.
void ShowCharacterInThumbnailView(int character, bool on);
// Slot 2's back buffer scaled to 176 x 247; false when it cannot be read.
bool CopyCharacterThumbnail(gfx::Image* out);

// Scales a picture to width x height, each output pixel the mean of the
// source pixels it covers (the source must not be empty).
gfx::Image ScaleImageArea(const gfx::Image& source, uint32_t width, uint32_t height);

}  // namespace korvel
