/*
 * Sends a wheel event to the innermost child at the point, then to its parents in turn until one
 * accepts it or the window has refused it.
 */
#include "tests/support/gui/wheel.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

namespace testsupport {

bool TurnWheel(QWidget* widget, QPoint at, int angleDelta) {
  if (!widget) return false;
  QWidget* under = widget->childAt(at);
  QWidget* w = under ? under : widget;
  QPoint local = w->mapFrom(widget->window(), widget->mapTo(widget->window(), at));
  const QPoint global = widget->mapToGlobal(at);
  while (w) {
    QWheelEvent wheel(QPointF(local), QPointF(global), QPoint(), QPoint(0, angleDelta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Delivered as taken; a widget that leaves it unused ignores it.
    wheel.setAccepted(true);
    QApplication::sendEvent(w, &wheel);
    if (wheel.isAccepted()) return true;
    if (w->isWindow()) break;
    // pos() is relative to the parent, so (5, 5) in a child at (10, 20) becomes (15, 25) in the
    // parent; the global point stays the same.
    local += w->pos();
    w = w->parentWidget();
  }
  return false;
}

}  // namespace testsupport
