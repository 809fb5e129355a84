#pragma once
// A rectangle as the controls' geometry is written: left and top inside,
// right and bottom just outside.

namespace korvel {

struct CtlRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const CtlRect&) const = default;
};

}  // namespace korvel
