// The held buttons both editing screens share, stepped once per frame: the
// list's scroll track (the list moves one row a frame towards the press
// point), the scroll arrows (one row at once, then every frame from the 15th
// frame on, until the list cannot move further) and the zoom buttons.
#pragma once

#include <functional>

namespace pindle {

inline constexpr int kArrowRepeatThreshold = 15;

struct HeldButtons {
  bool trackHold = false;
  int repeat = 0;  // 0 none, 2 up arrow, 3 down arrow
  int repeatCounter = 0;
  int zoomHold = 0;  // 1 out, 2 in

  void PressArrow(bool up) {
    repeat = up ? 2 : 3;
    repeatCounter = 0;
  }
  // One frame of the held buttons. pressY: where the track was pressed;
  // hoverArrow shows an arrow's hover after each step it repeats.
  void Frame(int pressY, const std::function<void(int arrow)>& hoverArrow, const std::function<void(bool in)>& zoom);
};

}  // namespace pindle
