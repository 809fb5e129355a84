/*
 * Turns the hold fields into one step per call, taking the track first, then the arrow, then the
 * zoom.
 */
#include "editors/input/held_buttons.h"

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/part_list.h"

namespace pindle {

namespace {
constexpr int kArrowUp = 31, kArrowDown = 32, kThumb = 33;
}

void HeldButtons::Frame(int pressY, const std::function<void(int arrow)>& hoverArrow,
                        const std::function<void(bool in)>& zoom) {
  if (trackHold) {
    const EditScreen::ElementRect thumb = EditScreen::GetElementRect(kThumb);
    // The thumb is measured anew each frame; a press exactly on its centre moves nothing. With y
    // 100 and h 21 the centre is 110.
    const int centre = thumb.y + thumb.h / 2;
    if (pressY < centre)
      ScrollCurrentPartList(-1);
    else if (pressY > centre)
      ScrollCurrentPartList(+1);
  }
  if (repeat == 2 || repeat == 3) {
    const EditScreenState& s = EditScreen::State();
    const bool up = repeat == 2;
    if (up ? s.canScrollUp : s.canScrollDown) {
      // Count 0 steps at once, 1 to 14 only wait.
      if (repeatCounter == 0 || repeatCounter >= kArrowRepeatThreshold) {
        ScrollCurrentPartList(up ? -1 : +1);
        hoverArrow(up ? kArrowUp : kArrowDown);
      }
      ++repeatCounter;
    } else {
      // Ends the repeat at the list's end, so scrolling again needs a new press.
      repeat = 0;
    }
  }
  if (zoomHold == 1)
    zoom(false);
  else if (zoomHold == 2)
    zoom(true);
}

}  // namespace pindle
