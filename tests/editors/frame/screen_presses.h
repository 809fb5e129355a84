#pragma once
// Presses on an editor's real screen widget, as a user makes them: a click,
// a right click, the wheel, a drag or a held button on an element of the
// editing screen, each with the mouse moved there first; and the frames the
// window shows afterwards, to look for a press's effect in its pixels.
#include <QImage>
#include <QPoint>
#include <QRect>

#include <functional>

namespace pindle::app {
class ScreenWidget;
}

namespace editortest {

// Where on an element a press is made.
enum class Spot {
  kCentre,
  kLeftEnd,  // 3 pixels in from its left edge (a slider track beside its knob)
  kBottom,   // 30 pixels up from its bottom edge (a scroll track above its down arrow)
};

enum class Press {
  kClick,       // left click on the element's centre
  kRightClick,  // right click on its centre
  kWheelUp,     // one wheel step away from the user over its centre
  kWheelDown,   // one step towards the user
  kDragRight,   // left press on its centre, moved 60 pixels right, released
  kDragLeft,    // left press on its centre, moved 60 pixels left, released
  kDragDown,    // left press on its centre, moved 60 pixels down, released
  kRightDrag,   // right press on its centre, moved 60 pixels right and 30 down, released
  kMiddleClick, // middle click on its centre
  kHold,        // left press on its centre, held until the effect shows, released
};

class ScreenPresses {
 public:
  explicit ScreenPresses(pindle::app::ScreenWidget* screen) : m_screen(screen) {}

  // The element's centre on the screen (its state-1 picture's rectangle).
  static QPoint Centre(int element);
  static QPoint PointOf(int element, Spot spot);
  void Hover(QPoint at);
  // A press at `at` (the mouse moved there first); a held button stays down
  // until heldUntil says its effect shows.
  void Press(QPoint at, editortest::Press press, const std::function<bool()>& heldUntil = {});
  void Click(int element) { Press(Centre(element), Press::kClick); }

  // For a held button that should change nothing: true once two frames
  // were drawn after the call (the held button's work runs once a frame).
  std::function<bool()> TwoFramesDrawn() const;
  // A frame the window drew wholly after every event so far: the second new
  // one (the first may have been under way when the last event came).
  QImage FrameAfterEvents();
  // Waits (bounded) until the window shows at least `least` pixels of `area`
  // other than `before`; the count of differing pixels seen last.
  int WaitForChange(const QImage& before, const QRect& area, int least);

 private:
  pindle::app::ScreenWidget* m_screen;
};

// Pixels of `area` that differ between the two frames.
int DifferingPixels(const QImage& a, const QImage& b, const QRect& area);

}  // namespace editortest
