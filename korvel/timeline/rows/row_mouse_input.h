#pragma once
// What a row's window passes on to the row: its mouse messages, with positions
// in the row's client coordinates (the 162-pixel header included) whether they
// happened on the header or on the drawing window beside it. The row's mouse
// editing overrides these; each does nothing by default.
#include <cstdint>

namespace korvel::timeline {

class RowMouseInput {
 public:
  virtual ~RowMouseInput() = default;

  virtual void OnLButtonDown(uint32_t keyFlags, int x, int y) {
    (void)keyFlags;
    (void)x;
    (void)y;
  }
  virtual void OnLButtonUp(uint32_t keyFlags, int x, int y) {
    (void)keyFlags;
    (void)x;
    (void)y;
  }
  virtual void OnRButtonDown(uint32_t keyFlags, int x, int y) {
    (void)keyFlags;
    (void)x;
    (void)y;
  }
  virtual void OnMouseMove(uint32_t keyFlags, int x, int y) {
    (void)keyFlags;
    (void)x;
    (void)y;
  }
  virtual void OnMouseLeave() {}
};

}  // namespace korvel::timeline
