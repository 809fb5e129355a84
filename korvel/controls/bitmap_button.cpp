/*
 * Looks up a bitmap id by index and draws its picture, cut to the stored size, for the button's
 * own paint and for outside callers alike.
 */
#include "korvel/controls/bitmap_button.h"

#include <QPainter>

#include "platform/ui/bitmap_resource.h"

namespace {
constexpr ui::COLORREF kMaskColor = 0xF4F4F4;
}  // namespace

CCusCtrlBmpButton::CCusCtrlBmpButton(QWidget* parent) : QAbstractButton(parent) {}

void CCusCtrlBmpButton::SetBitmapIds(const int* ids, int count, int width, int height) {
  // A null ids or a count of zero or less adds 0 to ids, which empties the table.
  m_ids.assign(ids, ids + (ids && count > 0 ? count : 0));
  m_imageWidth = width;
  m_imageHeight = height;
  // sizeHint() returns this size, so the layout has to ask again.
  updateGeometry();
}

void CCusCtrlBmpButton::DrawImageAt(QPainter& painter, int x, int y, int index) const {
  if (index < 0 || index >= static_cast<int>(m_ids.size())) return;
  const QPixmap picture = ui::LoadKeyedBitmap(m_ids[index], kMaskColor);
  if (picture.isNull()) return;
  painter.drawPixmap(x, y, picture, 0, 0, m_imageWidth, m_imageHeight);
}

void CCusCtrlBmpButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawImageAt(painter, 0, 0, m_imageIndex);
}
