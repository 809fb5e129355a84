// The window frame: one complete frame for the window slot being rendered —
// the 3D scene into MAIN_FRAME_MAIN, copied to the slot's back buffer, with the
// sprites drawn over it. The character and costume editors draw their editing
// screens through it from their render callbacks.
#pragma once

#include <cstdint>

// Gaze switches the frame takes, one per character layer row.
inline constexpr int kWindowFrameGazeCount = 20;

// BeginScene; RenderFrame into MAIN_FRAME_MAIN over the instance slots
// [first, end) with the arguments unchanged; the picture copied point for point
// to the current view's back buffer; the sprites over it; EndScene. Nothing
// happens outside a render callback (no current back buffer).
void UpdateFade(int view, int first, int end, int character, const int32_t gaze[kWindowFrameGazeCount]);
// UpdateFade with all gaze switches equal to value.
void UpdateFadeUniform(int view, int first, int end, int character, int32_t value);
