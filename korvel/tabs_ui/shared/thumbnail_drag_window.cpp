/*
 * Carries a dragged thumbnail under the cursor. Begin() or BeginWithPicture() chooses which of the
 * two children shows, sizes and places the window while hidden, and starts m_drag; Follow() then
 * takes each position, and the moment to appear, from m_drag until End().
 */
#include "korvel/tabs_ui/shared/thumbnail_drag_window.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "platform/gfx/present_target.h"

namespace korvel::tabs_ui {

ThumbnailDragWindow::ThumbnailDragWindow(QWidget* owner)
    // A tool tip stays above the other windows and never takes the focus or
    // the mouse from the page that drives the drag.
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setObjectName(QStringLiteral("ThumbnailDragWindow"));
  m_view = new ui::FrameView(this);
  m_picture = new QLabel(this);
  m_picture->setObjectName(QStringLiteral("ThumbnailDragPicture"));
  m_picture->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_view);
  layout->addWidget(m_picture);
}

// The body runs before the base destructor deletes the children, so m_view still exists while
// m_drag lets go of it.
ThumbnailDragWindow::~ThumbnailDragWindow() { m_drag.End(); }

void ThumbnailDragWindow::Begin(const QPoint& grab, const QSize& size) {
  hide();
  m_picture->hide();
  m_view->show();
  resize(size);
  move(grab);
  m_drag.Begin(grab.x(), grab.y(), static_cast<gfx::PresentTarget*>(m_view));
}

void ThumbnailDragWindow::BeginWithPicture(const QPoint& grab, const QPixmap& picture) {
  hide();
  m_view->hide();
  m_picture->setPixmap(picture);
  m_picture->show();
  // A null pixmap has size 0 x 0; one pixel keeps the window's size valid.
  resize(picture.isNull() ? QSize(1, 1) : picture.size());
  move(grab);
  m_drag.Begin(grab.x(), grab.y(), nullptr);
}

void ThumbnailDragWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_drag.IsActive()) emit Cancelled();
}

void ThumbnailDragWindow::Follow(const QPoint& cursor) {
  const korvel::ThumbnailDragStep step = m_drag.Follow(cursor.x(), cursor.y());
  // Without a running drag the step is ignored, so a late cursor move cannot bring the window
  // back.
  if (!m_drag.IsActive()) return;
  move(step.x, step.y);
  if (step.show && !isVisible()) show();
}

void ThumbnailDragWindow::End() {
  hide();
  m_drag.End();
}

}  // namespace korvel::tabs_ui
