/*
 * Shows one picture unscaled at the widget's top-left corner and, when a background colour is set,
 * fills only the area beside it. Create sets up a widget that already exists, and the other
 * setters just store a value and request a repaint.
 */
#include "korvel/controls/static_graph.h"

#include <QPainter>
#include <utility>

#include "platform/ui/message_event.h"

CStaticGraph::CStaticGraph(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool CStaticGraph::Create(const QString& text, uint32_t style, const QRect& rect, QWidget* parent,
                          int id) {
  if (parent) setParent(parent);
  setWindowTitle(text);
  setGeometry(rect);
  ui::SetControlId(this, id);
  setAttribute(Qt::WA_TransparentForMouseEvents, (style & ui::ws::kStaticNotify) == 0);
  // Comes after setParent, which hides the widget; without this a newly parented cell would stay
  // hidden.
  setVisible((style & ui::ws::kVisible) != 0);
  return true;
}

QPixmap CStaticGraph::SetImage(const QPixmap& picture) {
  QPixmap before = std::exchange(m_picture, picture);
  update();
  return before;
}

void CStaticGraph::SetBackgroundColor(std::optional<ui::COLORREF> color) {
  m_background = color;
  update();
}

void CStaticGraph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (m_background) {
    QRegion rest(rect());
    // No pixel is painted twice: a 143 x 100 picture in a 143 x 121 cell leaves only the lower 21
    // rows to fill.
    if (!m_picture.isNull()) rest -= QRegion(QRect(QPoint(0, 0), m_picture.size()));
    for (const QRect& r : rest) painter.fillRect(r, ui::ToQColor(*m_background));
  }
  if (!m_picture.isNull()) painter.drawPixmap(0, 0, m_picture);
}
