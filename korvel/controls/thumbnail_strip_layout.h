#pragma once
// Geometry of the scrolling thumbnail strip: cells 143 pixels wide at a pitch of
// 153, two of them in view, a horizontal scroll offset in pixels, and the cell
// under a click. No Qt.
#include <optional>
#include <vector>

#include "korvel/controls/control_rect.h"

namespace korvel {

constexpr int kThumbCellWidth = 143;
constexpr int kThumbCellPitch = 153;
constexpr int kThumbCellMargin = 2;  // above and below each cell
constexpr int kThumbViewWidth = 2 * kThumbCellPitch;
constexpr int kThumbScrollPage = kThumbCellPitch;
constexpr int kThumbFirstCellId = 30000;
// The message a click sends to the strip's parent (first parameter: key flags,
// second: the strip).
constexpr unsigned kThumbClickMessage = 0x8019;

// Cell i before scrolling, in a client area of that height.
CtlRect ThumbCellRect(int index, int clientHeight);

// The largest scroll offset for count cells: 0 up to two cells.
int ThumbScrollMax(int count);

// The scroll offset a scroll request leads to, clamped to 0..max; none for a
// request that does nothing. trackPos is the thumb position of the thumb
// requests.
std::optional<int> ThumbScrollTarget(int code, int position, int trackPos, int page, int max);

// The first cell that is in view (its right edge at or right of 0, its left
// edge at or left of the client's right edge) and holds the point strictly
// inside; none for a click beside every cell.
std::optional<int> ThumbCellAt(const std::vector<CtlRect>& cells, int clientRight, int x, int y);

}  // namespace korvel
