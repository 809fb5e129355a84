#include "korvel/controls/painter_canvas.h"

#include <QImage>

int PainterCanvas::DrawPixels(int x, int y, int width, int height, const uint32_t* pixels) {
  if (!m_painter.isActive() || !pixels || width <= 0 || height <= 0) return -1;
  // The pixels are 0xAARRGGBB words, as QImage's 32-bit formats hold them.
  const QImage picture(reinterpret_cast<const uchar*>(pixels), width, height, width * 4,
                       QImage::Format_RGB32);
  m_painter.drawImage(x, y, picture);
  return height;
}

void PainterCanvas::Release() {
  if (m_painter.isActive()) m_painter.end();
}
