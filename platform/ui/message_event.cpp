/*
 * Carries numbered messages with two parameters through Qt's event system, under one registered
 * event type. Posting hands an event to the queue, while sending dispatches one directly and reads
 * the result the receiver left in it. Control numbers are kept as a dynamic property of the
 * widget.
 */
#include "platform/ui/message_event.h"

#include <QCoreApplication>
#include <QVariant>
#include <QWidget>

namespace ui {

namespace {
constexpr const char* kControlIdProperty = "tevoraControlId";
}  // namespace

WindowMessageEvent::WindowMessageEvent(uint32_t message, uintptr_t wParam, intptr_t lParam)
    : QEvent(Type()), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

QEvent::Type WindowMessageEvent::Type() {
  // Registered once, on first use: a second registration would give another number, and receivers
  // would no longer recognise the events.
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void PostWindowMessage(QObject* to, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!to) return;
  // Qt's queue takes ownership and deletes the event after delivery, so it must come from the
  // heap.
  QCoreApplication::postEvent(to, new WindowMessageEvent(message, wParam, lParam));
}

intptr_t SendWindowMessage(QObject* to, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!to) return 0;
  WindowMessageEvent event(message, wParam, lParam);
  QCoreApplication::sendEvent(to, &event);
  return event.Result();
}

void SetControlId(QWidget* control, int id) {
  if (control) control->setProperty(kControlIdProperty, id);
}

int ControlIdOf(const QWidget* control) {
  // A widget without the property yields an invalid QVariant, which converts to 0.
  return control ? control->property(kControlIdProperty).toInt() : 0;
}

uint32_t KeyFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  uint32_t flags = 0;
  if (buttons & Qt::LeftButton) flags |= mk::kLButton;
  if (buttons & Qt::RightButton) flags |= mk::kRButton;
  if (buttons & Qt::MiddleButton) flags |= mk::kMButton;
  if (modifiers & Qt::ShiftModifier) flags |= mk::kShift;
  if (modifiers & Qt::ControlModifier) flags |= mk::kControl;
  return flags;
}

}  // namespace ui
