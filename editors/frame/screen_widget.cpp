#include "editors/frame/screen_widget.h"

#include <QMouseEvent>

#include "editors/view/editor_view.h"

namespace pindle::app {

ScreenWidget::ScreenWidget(QWidget* parent) : ui::FrameView(parent) {
  setFixedSize(1024, 768);
  setMouseTracking(true);
}

void ScreenWidget::mousePressEvent(QMouseEvent* event) {
  if (!m_input) return;
  const QPoint p = event->position().toPoint();
  switch (event->button()) {
    case Qt::LeftButton: m_input->LeftDown(p.x(), p.y()); break;
    case Qt::RightButton: m_input->RightDown(p.x(), p.y()); break;
    case Qt::MiddleButton: m_input->MiddleDown(p.x(), p.y()); break;
    default: break;
  }
}

void ScreenWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_input) return;
  const QPoint p = event->position().toPoint();
  switch (event->button()) {
    case Qt::LeftButton: m_input->LeftUp(p.x(), p.y()); break;
    case Qt::RightButton: m_input->RightUp(p.x(), p.y()); break;
    case Qt::MiddleButton: m_input->MiddleUp(p.x(), p.y()); break;
    default: break;
  }
}

void ScreenWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (m_watcher && window()) m_watcher(mapTo(window(), p).y());
  if (!m_input) return;
  m_input->Move(p.x(), p.y(), event->buttons() & Qt::LeftButton, event->buttons() & Qt::RightButton);
}

// Each wheel event is one step, its sign the direction: a high-resolution
// wheel sends many small events, and the screen's lists and zoom step by one
// per message whatever its size.
void ScreenWidget::wheelEvent(QWheelEvent* event) {
  if (!m_input) return;
  const int delta = event->angleDelta().y();
  if (delta == 0) return;
  const QPoint p = event->position().toPoint();
  m_input->Wheel(p.x(), p.y(), delta);
}

}  // namespace pindle::app
