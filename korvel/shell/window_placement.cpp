/*
 * Loads the main window's saved state and returns a rectangle with positive width and height,
 * whatever the store holds.
 */
#include "korvel/shell/window_placement.h"

#include <cstdint>

#include "engine/graphics/render_settings.h"
#include "korvel/shell/shell_limits.h"

namespace korvel::shell {

bool ReadMainWindowMaximized(const char* keyPath) {
  uint8_t maximized = 0;
  // A failed read, or a stored value other than 1, gives false.
  return RegLoadBool(keyPath, "MainWndMax", &maximized) == 0 && maximized == 1;
}

StoredPlacement ReadMainWindowPlacement(const char* keyPath, const WindowRect& current) {
  StoredPlacement out;
  out.rect = current;
  const struct {
    const char* name;
    int* edge;
    int fallback;
  } edges[] = {{"MainWndX", &out.rect.left, kDefaultMainLeft},
               {"MainWndY", &out.rect.top, kDefaultMainTop},
               {"MainWndW", &out.rect.right, kDefaultMainRight},
               {"MainWndH", &out.rect.bottom, kDefaultMainBottom}};
  int lastResult = 1;
  for (const auto& e : edges) {
    lastResult = RegLoadDword(keyPath, e.name, e.edge);
    if (*e.edge < kPlacementMin || *e.edge > kPlacementMax) *e.edge = e.fallback;
  }
  out.move = lastResult == 0;
  // Edges that pass one by one can still cross: a kept left edge of 2000 meets a right edge of
  // 1376 when only the right one fell back.
  if (out.rect.right <= out.rect.left || out.rect.bottom <= out.rect.top)
    out.rect = WindowRect{kDefaultMainLeft, kDefaultMainTop, kDefaultMainRight, kDefaultMainBottom};
  return out;
}

}  // namespace korvel::shell
