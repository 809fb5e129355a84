/*
 * Handles taps at press time and asks m_state which image to show, whether a click still counts
 * and when flashing ends. Presses, double clicks and keys call Tap() directly and mark the state,
 * so that OnClicked() can tell their later click from one that came without a press. Hovering
 * starts m_flashTimer, and timerEvent() steps the flash.
 */
#include "korvel/controls/fast_tap_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include "platform/ui/bitmap_resource.h"
#include "platform/ui/message_event.h"

namespace {
constexpr ui::COLORREF kMaskColor = 0xF4F4F4;
}  // namespace

CButtonFast::CButtonFast(QWidget* parent) : QAbstractButton(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QAbstractButton::clicked, this, &CButtonFast::OnClicked);
}

void CButtonFast::SetImages(const int* ids, int count, int width, int height) {
  m_ids.assign(ids, ids + (ids && count > 0 ? count : 0));
  m_imageWidth = width;
  m_imageHeight = height;
  updateGeometry();
}

void CButtonFast::ResetTaps(int image) { m_state.ResetTaps(image); }

void CButtonFast::ShowImage(int index) {
  m_state.SetCurrentImage(index);
  repaint();
}

QSize CButtonFast::sizeHint() const { return QSize(m_imageWidth, m_imageHeight); }

void CButtonFast::paintEvent(QPaintEvent*) {
  const int index = m_state.CurrentImage();
  if (index < 0 || index >= static_cast<int>(m_ids.size())) return;
  const QPixmap picture = ui::LoadKeyedBitmap(m_ids[index], kMaskColor);
  if (picture.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture, 0, 0, m_imageWidth, m_imageHeight);
}

void CButtonFast::Tap() {
  // The parent is told before the state advances and the repaint runs, so drawing does not delay
  // the message, and TapCount() read in its handler still gives the value from before this tap.
  ui::SendWindowMessage(parentWidget(), korvel::kTapMessage, ui::HandleParam(this), 0);
  ShowImage(m_state.Tap());
}

void CButtonFast::OnClicked() {
  if (m_state.OnClicked()) Tap();
}

void CButtonFast::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    setFocus(Qt::MouseFocusReason);
    Tap();
    m_state.MarkTappedByPress();
  }
  QAbstractButton::mousePressEvent(event);
}

void CButtonFast::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click taps like the first; its release click
  // is then not counted again, so a double click is two taps.
  if (event->button() == Qt::LeftButton) {
    Tap();
    m_state.MarkTappedByPress();
  }
  // The base double-click handler would call the virtual mousePressEvent() and tap a second time,
  // so the base press handler is called directly.
  QAbstractButton::mousePressEvent(event);
}

void CButtonFast::keyPressEvent(QKeyEvent* event) {
  Tap();
  m_state.MarkTappedByPress();
  QAbstractButton::keyPressEvent(event);
}

void CButtonFast::mouseMoveEvent(QMouseEvent* event) {
  if (m_state.OnMouseMove()) m_flashTimer.start(korvel::kTapFlashPeriodMs, this);
  setFocus(Qt::MouseFocusReason);
  QAbstractButton::mouseMoveEvent(event);
}

void CButtonFast::leaveEvent(QEvent* event) {
  // The flash timer is not stopped here; timerEvent() does that when a step says so.
  m_state.OnMouseLeave();
  QAbstractButton::leaveEvent(event);
}

void CButtonFast::timerEvent(QTimerEvent* event) {
  // The base class runs timers of its own on this object, so other ids go to it.
  if (event->timerId() != m_flashTimer.timerId()) {
    QAbstractButton::timerEvent(event);
    return;
  }
  const korvel::TapState::FlashStep step = m_state.OnFlashTimer();
  ShowImage(step.image);
  if (step.stop) m_flashTimer.stop();
}
