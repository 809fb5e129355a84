#include "platform/ui/frame_view.h"

#include <QMetaObject>
#include <QPainter>
#include <QThread>

#include "platform/os/startup_trace.h"

namespace ui {

FrameView::FrameView(QWidget* parent) : QWidget(parent) {
  // The frame covers the whole client area, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void FrameView::ShowFrame(const gfx::Image& frame) {
  if (frame.Empty()) return;
  // gfx pixels are 0xAARRGGBB words, which is QImage's 32-bit layout; the window
  // shows them opaque, as a back buffer has no meaningful alpha.
  QImage image(frame.bgra.data(), static_cast<int>(frame.width), static_cast<int>(frame.height),
               static_cast<qsizetype>(frame.width) * 4, QImage::Format_RGB32);
  QImage copy = image.copy();
  if (QThread::currentThread() == thread()) {
    TakeFrame(std::move(copy));
  } else {
    QMetaObject::invokeMethod(this, [this, copy]() mutable { TakeFrame(std::move(copy)); }, Qt::QueuedConnection);
  }
}

void FrameView::TakeFrame(QImage frame) {
  m_frame = std::move(frame);
  m_startPicture = QImage();
  update();
}

void FrameView::SetStartPicture(const QImage& picture) {
  if (!m_frame.isNull()) return;
  m_startPicture = picture;
  update();
}

void FrameView::SetPlaceholderText(const QString& text) {
  m_placeholder = text;
  if (m_frame.isNull()) update();
}

uint32_t FrameView::ClientWidth() const {
  const int w = m_clientSize.isEmpty() ? width() : m_clientSize.width();
  return static_cast<uint32_t>(w > 0 ? w : 0);
}

uint32_t FrameView::ClientHeight() const {
  const int h = m_clientSize.isEmpty() ? height() : m_clientSize.height();
  return static_cast<uint32_t>(h > 0 ? h : 0);
}

void FrameView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintContent(painter);
  if (m_painted) return;
  m_painted = true;
  emit FirstPainted();
}

void FrameView::PaintContent(QPainter& painter) {
  if (m_frame.isNull() && !m_startPicture.isNull()) {
    // The moment the window shows a picture of its screen, for start-up measurements.
    os::MarkStartupMoment("picture");
    painter.drawImage(rect(), m_startPicture);
    return;
  }
  if (m_frame.isNull()) {
    painter.fillRect(rect(), Qt::black);
    if (!m_placeholder.isEmpty()) {
      painter.setPen(QColor(200, 200, 200));
      painter.drawText(rect(), Qt::AlignCenter, m_placeholder);
    }
    return;
  }
  // The first picture the program shows, for start-up measurements.
  os::MarkStartupMoment("frame");
  // A frame of another size is stretched over the client area, as Present does.
  if (m_frame.size() == size())
    painter.drawImage(0, 0, m_frame);
  else
    painter.drawImage(rect(), m_frame);
}

}  // namespace ui
