#pragma once
// Small pieces the timeline's windows share: the placement of a child from a
// layout rectangle and the keys that never close a window.
#include "korvel/timeline/panels/timeline_layout.h"

class QKeyEvent;
class QWidget;

namespace korvel::timeline_ui {

// Moves the widget to the rectangle; nothing for a null widget.
void PlaceWidget(QWidget* widget, const timeline::LayoutRect& r);
// Enter and Escape: the keys that close a dialog, which these windows swallow.
// True when the event was such a key (and is accepted).
bool SwallowCloseKey(QKeyEvent* event);

}  // namespace korvel::timeline_ui
