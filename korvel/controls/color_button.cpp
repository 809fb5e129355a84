/*
 * Paints a push button in layers: the surrounding colour, a black rounded shape, the face and then
 * the caption. Focus, pressed and enabled state are read during the paint. The text and face
 * colours are members, but paintEvent() overwrites them before it uses them.
 */
#include "korvel/controls/color_button.h"

#include <QFontMetrics>
#include <QPainter>

#include "korvel/controls/gdi_shapes.h"
#include "platform/ui/font_map.h"

namespace {
constexpr int kCorner = 5;
constexpr ui::COLORREF kEmbossLight = 0xFFFFFF;
constexpr ui::COLORREF kEmbossShadow = 0x808080;
}  // namespace

CCusCtrlColorButton::CCusCtrlColorButton(QWidget* parent) : QAbstractButton(parent) {
  setFont(ui::DialogFont());
  setFocusPolicy(Qt::StrongFocus);
}

int CCusCtrlColorButton::SetButtonColors(ui::COLORREF text, ui::COLORREF face, ui::COLORREF back) {
  m_textColor = text;
  m_faceColor = face;
  m_backColor = back;
  repaint();
  return 1;
}

QSize CCusCtrlColorButton::sizeHint() const {
  const QSize text = fontMetrics().size(Qt::TextSingleLine | Qt::TextShowMnemonic, this->text());
  // Leaves 8 pixels left and right and 5 above and below: a 40 x 13 caption asks for 56 x 23.
  return QSize(text.width() + 16, text.height() + 10);
}

void CCusCtrlColorButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool focused = hasFocus();
  m_faceColor = focused ? 0x000000 : 0xFFFFFF;
  m_textColor = focused ? 0xFFFFFF : 0x000000;

  korvel::CtlRect rect{0, 0, width(), height()};
  korvel::FillRect(painter, {rect.left, rect.top, rect.right + 1, rect.bottom + 1}, m_backColor);
  // Shifted only after the background is filled, so the strip uncovered at the left and top shows
  // m_backColor.
  if (isDown()) rect = {rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};

  korvel::FillRoundRect(painter, rect, kCorner, kCorner, 0x000000);
  // One pixel less on each side leaves the black shape visible as an outline.
  korvel::FillRoundRect(painter, {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1},
                        kCorner, kCorner, m_faceColor);

  const QString caption = text();
  if (caption.isEmpty()) return;
  // Single line, centred; an ampersand marks the mnemonic.
  const int flags = Qt::TextSingleLine | Qt::TextShowMnemonic;
  const QSize size = painter.fontMetrics().size(flags, caption);
  const QRect at(rect.left + (rect.Width() - size.width()) / 2,
                 rect.top + (rect.Height() - size.height()) / 2, size.width(), size.height());
  if (isEnabled()) {
    painter.setPen(ui::ToQColor(m_textColor));
    painter.drawText(at, flags, caption);
  } else {
    painter.setPen(ui::ToQColor(kEmbossLight));
    // The light copy goes first, so the grey text drawn next stays whole on top of it.
    painter.drawText(at.translated(1, 1), flags, caption);
    painter.setPen(ui::ToQColor(kEmbossShadow));
    painter.drawText(at, flags, caption);
  }
}
