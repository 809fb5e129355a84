#include "korvel/app/thumbnail_drag_window.h"

#include <QVBoxLayout>

#include "platform/gfx/present_target.h"

namespace korvel::app {

ThumbnailDragWindow::ThumbnailDragWindow(QWidget* owner)
    // A tool tip stays above the other windows and never takes the focus or
    // the mouse from the page that drives the drag.
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setObjectName(QStringLiteral("ThumbnailDragWindow"));
  m_view = new ui::FrameView(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_view);
}

ThumbnailDragWindow::~ThumbnailDragWindow() { m_drag.End(); }

void ThumbnailDragWindow::Begin(const QPoint& grab, const QSize& size) {
  hide();
  resize(size);
  move(grab);
  m_drag.Begin(grab.x(), grab.y(), static_cast<gfx::PresentTarget*>(m_view));
}

void ThumbnailDragWindow::Follow(const QPoint& cursor) {
  const korvel::ThumbnailDragStep step = m_drag.Follow(cursor.x(), cursor.y());
  if (!m_drag.IsActive()) return;
  move(step.x, step.y);
  if (step.show && !isVisible()) show();
}

void ThumbnailDragWindow::End() {
  hide();
  m_drag.End();
}

}  // namespace korvel::app
