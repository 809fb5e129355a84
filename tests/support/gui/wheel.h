#pragma once
// A turn of the mouse wheel as the window system delivers it: to the widget
// under the pointer first, and on to each widget it lies on while the one
// before leaves the wheel unused, up to the window. Qt passes a wheel on so
// only for the window system's own events; one sent by a test stops at the
// widget it is sent to.
#include <QPoint>

class QWidget;

namespace testsupport {

// Turns the wheel by angleDelta (120 a notch; negative turns it towards the
// user, which scrolls down) with the pointer at `at` in widget; the widget
// under it takes the wheel first. True when some widget took it.
bool TurnWheel(QWidget* widget, QPoint at, int angleDelta);

}  // namespace testsupport
