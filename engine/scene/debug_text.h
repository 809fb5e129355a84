// The debug text: up to 20 lines drawn over the frame with one small font (the
// dance editor shows its frame rate on line 5). The font is made from a face
// name at 20 pixels; each line's picture is drawn once from the font's glyphs
// and redrawn only when its text changes. Thread that owns the device only.
#pragma once

#include <cstdint>

#include "platform/d3dx/result.h"

namespace gfx {
class Device;
}

inline constexpr int kDebugLineCount = 20;
inline constexpr int kDebugTextBytes = 260;

struct DebugLine {
  int32_t used = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  uint32_t colour = 0;  // ARGB
  char text[kDebugTextBytes] = {};
};

// Makes the font for face (CP932; "ＭＳ ゴシック" in the dance editor) on device;
// E_FAIL when it cannot be made.
d3dx::HRESULT CreateDebugFont(gfx::Device* device, const char* face);
void ReleaseDebugFont();
// After a device reset: the font again from the stored description; E_FAIL on failure.
d3dx::HRESULT RecreateDebugFont();
bool HasDebugFont();
// Stores line i (text cut at 259 bytes, at a whole character) and marks it used.
void SetDebugLine(int i, int left, int top, int right, int bottom, const char* text, uint32_t colour);
void ClearDebugLine(int i);
const DebugLine* GetDebugLine(int i);
// Every used line at its rectangle's top-left, not clipped, in its colour,
// over the current target.
void DrawDebugLines();
