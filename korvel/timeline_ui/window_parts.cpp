/*
 * Places child widgets and consumes the dialog-closing keys.
 */
#include "korvel/timeline_ui/window_parts.h"

#include <QKeyEvent>
#include <QWidget>

namespace korvel::timeline_ui {

void PlaceWidget(QWidget* widget, const timeline::LayoutRect& r) {
  if (widget) widget->setGeometry(r.x, r.y, r.width, r.height);
}

bool SwallowCloseKey(QKeyEvent* event) {
  const int key = event->key();
  // The main Enter key arrives as Key_Return and the keypad's as Key_Enter, so both are tested.
  if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) return false;
  event->accept();
  return true;
}

}  // namespace korvel::timeline_ui
