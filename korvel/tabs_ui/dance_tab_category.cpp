/*
 * Shows a pop-up list that takes the mouse while open and reports picks through a queued signal.
 * SetSelected lights the current button and sets the category Pick works from, so it belongs
 * before Open. Presses and drags both end in Pick, which leaves the list open: closing it and
 * releasing the mouse is up to the owner, through Close.
 */
#include "korvel/tabs_ui/dance_tab_category.h"

#include <QMouseEvent>
#include <QPainter>

#include "korvel/controls/bitmap_button.h"
#include "korvel/resources/tab_bitmap_ids.h"

namespace korvel::tabs_ui {

CDanceTabCategory::CDanceTabCategory(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DanceTabCategory"));
  for (const tabs::CategoryButton& b : tabs::DanceCategoryButtons()) {
    auto* button = new CCusCtrlBmpButton(this);
    button->SetBitmapIds(res::kDanceListButtons[b.category], 2, res::kDanceListButtonPictureWidth,
                         res::kDanceListButtonPictureHeight);
    button->setGeometry(b.rect.x, b.rect.y, b.rect.width, b.rect.height);
    // The list hit-tests its buttons itself.
    button->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Stored by category number, so a category without a button keeps a null slot, which
    // SetSelected skips.
    m_buttons[static_cast<std::size_t>(b.category)] = button;
  }
  resize(tabs::kDanceCategoryListWidth, tabs::kDanceCategoryListHeight);
  hide();
}

CCusCtrlBmpButton* CDanceTabCategory::Button(int category) const {
  return (category >= 0 && category < 7) ? m_buttons[static_cast<std::size_t>(category)] : nullptr;
}

void CDanceTabCategory::SetSelected(int category) {
  m_current = category;
  for (int c = 0; c < 7; ++c)
    if (m_buttons[static_cast<std::size_t>(c)]) m_buttons[static_cast<std::size_t>(c)]->SetImageIndex(c == m_current ? 1 : 0);
  update();
}

void CDanceTabCategory::Open(const QRect& geometry) {
  setGeometry(geometry);
  show();
  raise();
  setFocus();
  // Qt lets only visible widgets grab the mouse, so this has to follow show().
  grabMouse();
}

void CDanceTabCategory::Close() {
  releaseMouse();
  hide();
}

void CDanceTabCategory::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setPen(QColor(128, 128, 128));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CDanceTabCategory::Pick(const QPoint& p) {
  // The signal is queued, so a slot that calls Close runs after the mouse handler has returned.
  for (int category : tabs::CategoryListPicks(tabs::DanceCategoryButtons(), m_current, p.x(), p.y(), width(), height()))
    QMetaObject::invokeMethod(this, [this, category] { emit CategoryPicked(category); }, Qt::QueuedConnection);
}

void CDanceTabCategory::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Pick(event->position().toPoint());
}

void CDanceTabCategory::mouseMoveEvent(QMouseEvent* event) {
  // buttons() is the held set; button() is empty for a move.
  if (event->buttons() & Qt::LeftButton) Pick(event->position().toPoint());
}

void CDanceTabCategory::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

}  // namespace korvel::tabs_ui
