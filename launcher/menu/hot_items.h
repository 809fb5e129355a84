#pragma once
// The picture buttons of the menu and their hit tests. Each button knows its
// rectangle and its normal, hover and pressed pictures, and which one is drawn.
#include <array>
#include <cstdint>

#include "launcher/menu/limits.h"
#include "launcher/resources/launcher_resources.h"

namespace launcher {

struct HotItem {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t hoverBitmap = 0;
  int32_t pressedBitmap = 0;
  int32_t normalBitmap = 0;
  int32_t currentBitmap = 0;  // the picture drawn now
};

using HotItems = std::array<HotItem, kButtonCount>;
static_assert(kMenuButtons.size() == kButtonCount, "one resource entry per picture button");

// Fills one button; it starts with its normal picture.
void SetHotItem(HotItem& item, const HotRect& rect, int32_t hoverBitmap, int32_t pressedBitmap,
                int32_t normalBitmap);

// True when the point lies strictly inside the button: a point on its edge is
// outside, so that neighbouring buttons never both claim one.
bool PointInHotRect(const HotItem& item, int32_t x, int32_t y);

// Puts every button back to its normal picture and gives the one under the
// point its hover (or pressed) picture. Returns that button's index, or -1.
int HoverHitTest(HotItems& items, int32_t x, int32_t y);
int PressHitTest(HotItems& items, int32_t x, int32_t y);

// The five buttons of the menu as laid out in kMenuButtons.
HotItems MakeMenuHotItems();

}  // namespace launcher
