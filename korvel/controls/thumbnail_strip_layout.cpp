/*
 * Pure arithmetic for a row of cells, with no state of its own. Layout works in unscrolled
 * coordinates, and the caller keeps the scroll offset. The hit test compares cells with 0 and the
 * client's right edge, so it needs rectangles already moved by that offset.
 */
#include "korvel/controls/thumbnail_strip_layout.h"

#include <algorithm>

#include "platform/ui/window_messages.h"

namespace korvel {

CtlRect ThumbCellRect(int index, int clientHeight) {
  const int left = index * kThumbCellPitch;
  return {left, kThumbCellMargin, left + kThumbCellWidth, clientHeight - kThumbCellMargin};
}

// Three cells give 459 - 306 - 10 = 143; two give -10, which becomes 0.
int ThumbScrollMax(int count) {
  // The last cell's gap is not part of the content.
  return std::max(0, count * kThumbCellPitch - kThumbViewWidth - (kThumbCellPitch - kThumbCellWidth));
}

std::optional<int> ThumbScrollTarget(int code, int position, int trackPos, int page, int max) {
  int target = position;
  switch (code) {
    case ui::sb::kLineLeft: target = position - page / 3; break;
    case ui::sb::kLineRight: target = position + page / 3; break;
    case ui::sb::kPageLeft: target = position - page; break;
    case ui::sb::kPageRight: target = position + page; break;
    case ui::sb::kThumbPosition:
    case ui::sb::kThumbTrack: target = trackPos; break;
    case ui::sb::kLeft: target = 0; break;
    case ui::sb::kRight: target = max; break;
    default: return std::nullopt;
  }
  // std::clamp needs ordered bounds, so a negative max is raised to 0 first.
  return std::clamp(target, 0, std::max(0, max));
}

std::optional<int> ThumbCellAt(const std::vector<CtlRect>& cells, int clientRight, int x, int y) {
  for (size_t i = 0; i < cells.size(); ++i) {
    const CtlRect& c = cells[i];
    if (c.right < 0 || c.left > clientRight) continue;
    if (x > c.left && x < c.right && y > c.top && y < c.bottom) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace korvel
