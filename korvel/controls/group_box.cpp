/*
 * Draws a rounded group frame and its caption from one layout, PlanGroupBox(), which painting and
 * MeasureCaptionRect() feed with the same font metrics so that they agree on the caption's place.
 * Each paint stores the caption box in m_captionRect, and SetCaption() uses it to repaint the old
 * and new text together. New colours or a new caption style show only at the next paint.
 */
#include "korvel/controls/group_box.h"

#include <QFontMetrics>
#include <QPainter>

#include "korvel/controls/gdi_shapes.h"
#include "korvel/controls/owner_draw_geometry.h"
#include "platform/ui/font_map.h"
#include "platform/ui/message_event.h"

namespace {
constexpr int kFrameCorner = 5;
constexpr int kLabelCorner = 3;
constexpr int kFrameWidth = 2;
constexpr ui::COLORREF kCaptionTextColor = 0x000000;
}  // namespace

CCusCtrlGroupBox::CCusCtrlGroupBox(const QString& text, QWidget* parent)
    : QWidget(parent), m_caption(text) {
  setFont(ui::DialogFont());
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool CCusCtrlGroupBox::Create(const QString& text, uint32_t style, const QRect& rect,
                              QWidget* parent, int id) {
  if (parent) setParent(parent);
  m_caption = text;
  setGeometry(rect);
  ui::SetControlId(this, id);
  setFocusPolicy(Qt::NoFocus);
  lower();
  // setParent() hides a widget, so visibility is set after it.
  setVisible((style & ui::ws::kVisible) != 0);
  return true;
}

void CCusCtrlGroupBox::SetColors(ui::COLORREF fill, ui::COLORREF background, ui::COLORREF border) {
  m_fillColor = fill;
  m_backgroundColor = background;
  m_borderColor = border;
}

QRect CCusCtrlGroupBox::MeasureCaptionRect() const {
  if (m_caption.isEmpty()) return {};
  const QFontMetrics metrics(font());
  const korvel::GroupBoxPlan plan = korvel::PlanGroupBox(
      {0, 0, width(), height()}, metrics.horizontalAdvance(m_caption), metrics.height());
  return korvel::ToQRect(plan.caption);
}

void CCusCtrlGroupBox::SetCaption(const QString& text) {
  // The old and the new caption box both change.
  const QRect before = m_captionRect;
  m_caption = text;
  const QRect after = MeasureCaptionRect();
  // An empty caption gives a null rectangle, which united() ignores, so clearing the text still
  // repaints the old box.
  repaint(before.united(after).adjusted(-2, 0, 2, 0));
}

void CCusCtrlGroupBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const korvel::CtlRect item{0, 0, width(), height()};
  korvel::FillRect(painter, item, m_backgroundColor);

  const QFontMetrics metrics(font());
  const korvel::GroupBoxPlan plan =
      korvel::PlanGroupBox(item, metrics.horizontalAdvance(m_caption), metrics.height());
  // The fill goes under the frame line, and the background painted before it shows outside the
  // rounded corners.
  korvel::FillRoundRect(painter, plan.frame, kFrameCorner, kFrameCorner, m_fillColor);
  korvel::FrameRoundRect(painter, plan.frame, kFrameCorner, kFrameCorner, m_borderColor,
                         kFrameWidth, kFrameWidth);

  if (m_caption.isEmpty()) {
    // No caption is on screen now, so the next SetCaption() has only the new box to repaint.
    m_captionRect = QRect();
    return;
  }
  m_captionRect = korvel::ToQRect(plan.caption);
  if (m_captionStyle == 0) {
    // Painted after the frame, so these patches cover its line wherever they overlap it, before
    // the caption is drawn on top.
    korvel::FillRect(painter, plan.lineBack, m_backgroundColor);
    korvel::FillRect(painter, plan.lineFill, m_fillColor);
  } else {
    korvel::FrameRoundRect(painter, plan.labelFrame, kLabelCorner, kLabelCorner, m_borderColor,
                           kFrameWidth, kFrameWidth);
    korvel::FillRoundRect(painter, plan.labelFill, kLabelCorner, kLabelCorner, m_fillColor);
  }
  painter.setPen(ui::ToQColor(kCaptionTextColor));
  // drawText() takes the baseline, so the ascent is added to the top: textY 4 with ascent 11 draws
  // at 15.
  painter.drawText(plan.textX, plan.textY + metrics.ascent(), m_caption);
}
