#pragma once
// Small pieces the timeline's windows share: the plain place that stands for
// a strip or slider until its own window is put there, the placement of a
// child from a layout rectangle, and the keys that never close a window.
#include <QColor>

#include "korvel/timeline/timeline_layout.h"

class QKeyEvent;
class QWidget;

namespace korvel::timeline_ui {

// A plain widget filled with the colour, named for tests and screenshots.
QWidget* MakeStripPlace(const char* name, const QColor& colour, QWidget* parent);
// Moves the widget to the rectangle; nothing for a null widget.
void PlaceWidget(QWidget* widget, const timeline::LayoutRect& r);
// Enter and Escape: the keys that close a dialog, which these windows swallow.
// True when the event was such a key (and is accepted).
bool SwallowCloseKey(QKeyEvent* event);

}  // namespace korvel::timeline_ui
