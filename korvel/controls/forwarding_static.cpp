#include "korvel/controls/forwarding_static.h"

#include <QMouseEvent>
#include <QPalette>
#include <QToolTip>

#include "platform/ui/colorref.h"
#include "platform/ui/message_event.h"

namespace {
// The background brush of the control (shown where the owner's picture is not).
constexpr ui::COLORREF kBackgroundColor = 0x00FF00;
}  // namespace

CCusCtrlStatic::CCusCtrlStatic(QWidget* parent) : QLabel(parent) {
  setMouseTracking(true);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, ui::ToQColor(kBackgroundColor));
  setPalette(p);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setToolTip(QString());
}

bool CCusCtrlStatic::Create(const QString& text, uint32_t style, const QRect& rect, QWidget* parent,
                            int id) {
  if (parent) setParent(parent);
  setText(text);
  setGeometry(rect);
  ui::SetControlId(this, id);
  m_tipText.clear();
  setToolTip(m_tipText);
  setVisible((style & ui::ws::kVisible) != 0);
  return true;
}

void CCusCtrlStatic::SetMouseOffsetX(int offset) { m_forwarder.SetOffsetX(offset); }

void CCusCtrlStatic::SetTipNumber(int n) {
  m_tipText = QString::fromStdString(korvel::TipTextForNumber(n));
  setToolTip(m_tipText);
}

bool CCusCtrlStatic::OnCommand(int command) {
  if (!korvel::IsForwardedRowCommand(command)) return false;
  const uintptr_t wParam = ui::MakeWParam(command, 0);
  if (korvel::IsSentToParentWaiting(command)) {
    ui::SendWindowMessage(parentWidget(), ui::msg::kCommand, wParam, 0);
  } else {
    ui::PostWindowMessage(parentWidget(), ui::msg::kCommand, wParam, 0);
  }
  return true;
}

bool CCusCtrlStatic::event(QEvent* event) {
  if (event->type() == ui::WindowMessageEvent::Type()) {
    auto* message = static_cast<ui::WindowMessageEvent*>(event);
    if (message->Message() == ui::msg::kCommand) {
      message->SetResult(OnCommand(ui::LowWord(message->WParam())) ? 1 : 0);
      return true;
    }
  }
  return QLabel::event(event);
}

void CCusCtrlStatic::Forward(const korvel::ForwardedMessage& message) {
  ui::PostWindowMessage(parentWidget(), message.message, message.wParam, message.lParam);
}

void CCusCtrlStatic::ForwardActivateIfInactive(uint32_t mouseMessage) {
  // A press into an inactive window first tells the parent which window it
  // activates and with which message.
  if (window()->isActiveWindow()) return;
  ui::PostWindowMessage(parentWidget(), ui::msg::kMouseActivate, ui::HandleParam(window()),
                        ui::MakeLParam(ui::kHitClient, static_cast<int>(mouseMessage)));
}

void CCusCtrlStatic::mousePressEvent(QMouseEvent* event) {
  // The press is the parent's: the control does nothing with it itself, and
  // the event is accepted so Qt does not hand it to the parent a second time.
  event->accept();
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    ForwardActivateIfInactive(ui::msg::kLButtonDown);
    Forward(m_forwarder.LeftDown(ui::KeyFlagsOf(event->buttons(), event->modifiers()), p.x(), p.y()));
  } else if (event->button() == Qt::RightButton) {
    ForwardActivateIfInactive(ui::msg::kRButtonDown);
    Forward(m_forwarder.RightDown(p.x(), p.y()));
  }
}

void CCusCtrlStatic::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is a press like the first.
  mousePressEvent(event);
}

void CCusCtrlStatic::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  Forward(m_forwarder.LeftUp(p.x(), p.y()));
}

void CCusCtrlStatic::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  // Keep a tip that is showing in step with the number the parent just set.
  if (QToolTip::isVisible()) {
    if (m_tipText.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(event->globalPosition().toPoint(), m_tipText, this);
    }
  }
  const QPoint p = event->position().toPoint();
  Forward(m_forwarder.Move(ui::KeyFlagsOf(event->buttons(), event->modifiers()), p.x(), p.y()));
}

void CCusCtrlStatic::leaveEvent(QEvent* event) {
  if (auto leave = m_forwarder.Leave()) Forward(*leave);
  QLabel::leaveEvent(event);
}
