/*
 * Steps the integer in a line edit by one, from a mouse press on this widget or from the arrow
 * keys pressed in the edit. Both ways end in Step, which reads the text afresh, so the field's
 * text is the only store of the value.
 */
#include "korvel/tabs_ui/shared/up_down_control.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

namespace korvel::tabs_ui {

CUpDownControl::CUpDownControl(QLineEdit* buddy, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), m_buddy(buddy), m_minimum(minimum), m_maximum(maximum) {
  setFocusPolicy(Qt::NoFocus);
  if (m_buddy) m_buddy->installEventFilter(this);
}

void CUpDownControl::Step(int delta) {
  if (!m_buddy) return;
  bool ok = false;
  const int value = m_buddy->text().toInt(&ok);
  // Text that is no integer counts as 0. With a range of 1 to 10, a step down from an empty field
  // makes -1, which is clamped to 1.
  m_buddy->setText(QString::number(std::clamp((ok ? value : 0) + delta, m_minimum, m_maximum)));
  emit Stepped();
}

void CUpDownControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width();
  const int h = height();
  p.fillRect(rect(), QColor(0xE0, 0xE0, 0xE0));
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.drawLine(0, h / 2, w, h / 2);
  p.setBrush(Qt::black);
  p.setPen(Qt::NoPen);
  const int cx = w / 2;
  p.drawPolygon(QPolygon({QPoint(cx - 3, h / 2 - 3), QPoint(cx + 3, h / 2 - 3), QPoint(cx, h / 2 - 6)}));
  p.drawPolygon(QPolygon({QPoint(cx - 3, h / 2 + 3), QPoint(cx + 3, h / 2 + 3), QPoint(cx, h / 2 + 6)}));
}

void CUpDownControl::mousePressEvent(QMouseEvent* event) {
  Step(event->position().y() < height() / 2.0 ? 1 : -1);
  event->accept();
}

bool CUpDownControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_buddy && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? 1 : -1);
      // The key stops here, so the line edit does not handle it as well.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace korvel::tabs_ui
