/*
 * Paints one stored picture over a cleared, see-through window. Setting a picture only stores it
 * and schedules the repaint that draws it.
 */
#include "platform/ui/layered_window.h"

#include <QPainter>

namespace ui {

LayeredWindow::LayeredWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
}

void LayeredWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Source mode replaces what is there with transparent pixels; under SourceOver this fill would
  // change nothing.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(rect(), Qt::transparent);
  if (m_image.isNull()) return;
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setOpacity(m_alpha / 255.0);
  p.drawImage(QPoint(0, 0), m_image);
}

void SetLayeredWindowImage(LayeredWindow* window, const QImage& bitmap, uint8_t constantAlpha) {
  if (!window) return;
  window->m_image = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  window->m_alpha = constantAlpha;
  window->update();
}

}  // namespace ui
