/*
 * Paints a label in its own font and colours. paintEvent relies on GetCtlColorBrush both for the
 * brush and for setting the painter's font and pen, so that call must precede the text. The colour
 * setters only store, so a change shows at the next repaint.
 */
#include "korvel/controls/preview_static.h"

#include <QPainter>

#include "platform/ui/font_map.h"

CCusCtrlPreviewStatic::CCusCtrlPreviewStatic(QWidget* parent) : QLabel(parent) {
  // The description's height is reduced by 3: from -12 to -15, a character
  // height of 15 pixels.
  m_fontHeight = ui::kDefaultGuiFontHeight - 3;
  m_font = ui::MakeFont("MS UI Gothic", m_fontHeight);
  // The label gets the font too, so that its size hint is measured with the font that is painted.
  setFont(m_font);
}

void CCusCtrlPreviewStatic::SetBackColor(ui::COLORREF color) {
  m_backColor = color;
}

void CCusCtrlPreviewStatic::SetTextColor(ui::COLORREF color) {
  m_textColor = color;
}

QBrush CCusCtrlPreviewStatic::GetCtlColorBrush(QPainter& painter) const {
  painter.setFont(m_font);
  painter.setPen(ui::ToQColor(m_textColor));
  painter.setBackgroundMode(Qt::TransparentMode);
  return QBrush(ui::ToQColor(m_backColor));
}

void CCusCtrlPreviewStatic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), GetCtlColorBrush(painter));
  // With the mnemonic flag, an ampersand underlines the next character instead of being drawn.
  int flags = static_cast<int>(alignment()) | Qt::TextShowMnemonic;
  if (wordWrap()) flags |= Qt::TextWordWrap;
  painter.drawText(contentsRect(), flags, text());
}
