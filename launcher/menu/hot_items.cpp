/*
 * Sets up the menu's buttons from the resource table and finds the one under a point. Each hover
 * or press test also rewrites every button's currentBitmap, which painting reads afterwards.
 */
#include "launcher/menu/hot_items.h"

namespace launcher {
namespace {

enum class Look { kHover, kPressed };

// The loop has no early exit, because buttons after the hit must also drop their old hover or
// pressed picture. If rectangles overlapped, the last match would be returned.
int HitTest(HotItems& items, int32_t x, int32_t y, Look look) {
  int hit = -1;
  for (int i = 0; i < kButtonCount; ++i) {
    HotItem& item = items[i];
    item.currentBitmap = item.normalBitmap;
    if (PointInHotRect(item, x, y)) {
      item.currentBitmap = (look == Look::kHover) ? item.hoverBitmap : item.pressedBitmap;
      hit = i;
    }
  }
  return hit;
}

}  // namespace

void SetHotItem(HotItem& item, const HotRect& rect, int32_t hoverBitmap, int32_t pressedBitmap,
                int32_t normalBitmap) {
  item.x = rect.x;
  item.y = rect.y;
  item.width = rect.width;
  item.height = rect.height;
  item.hoverBitmap = hoverBitmap;
  item.pressedBitmap = pressedBitmap;
  item.normalBitmap = normalBitmap;
  item.currentBitmap = normalBitmap;
}

bool PointInHotRect(const HotItem& item, int32_t x, int32_t y) {
  // In 64 bits, so that no rectangle at the edge of the int32 range overflows.
  const int64_t right = int64_t{item.x} + item.width;
  const int64_t bottom = int64_t{item.y} + item.height;
  // With x 10 and width 50, columns 11 to 59 hit while 10 and 60 miss; a width of 1 or less never
  // hits.
  return x > item.x && x < right && y > item.y && y < bottom;
}

int HoverHitTest(HotItems& items, int32_t x, int32_t y) { return HitTest(items, x, y, Look::kHover); }

int PressHitTest(HotItems& items, int32_t x, int32_t y) { return HitTest(items, x, y, Look::kPressed); }

HotItems MakeMenuHotItems() {
  HotItems items;
  for (int i = 0; i < kButtonCount; ++i) {
    const MenuButtonDef& def = kMenuButtons[i];
    SetHotItem(items[i], def.rect, def.hoverBitmap, def.pressedBitmap, def.normalBitmap);
  }
  return items;
}

}  // namespace launcher
