#pragma once
// Window messages between Qt widgets: a control tells its parent about a press,
// a command or a notification the way the calling code expects it, as a
// message number with two parameters. A receiver overrides QObject::event (or
// customEvent), recognises WindowMessageEvent and may set a result for a sender
// that waits. Posting returns at once and the message arrives from the event
// loop; sending delivers it before returning. Both on the GUI thread only.
#include <QEvent>
#include <QObject>
#include <cstdint>

#include "platform/ui/window_messages.h"

class QWidget;

namespace ui {

class WindowMessageEvent : public QEvent {
 public:
  WindowMessageEvent(uint32_t message, uintptr_t wParam, intptr_t lParam);

  // The event type every window message travels as.
  static QEvent::Type Type();

  uint32_t Message() const { return m_message; }
  uintptr_t WParam() const { return m_wParam; }
  intptr_t LParam() const { return m_lParam; }
  intptr_t Result() const { return m_result; }
  void SetResult(intptr_t result) { m_result = result; }

 private:
  uint32_t m_message;
  uintptr_t m_wParam;
  intptr_t m_lParam;
  intptr_t m_result = 0;
};

// Queues the message for the receiver; nothing for a null receiver.
void PostWindowMessage(QObject* to, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Delivers the message now and returns the receiver's result (0 when the
// receiver is null or sets none).
intptr_t SendWindowMessage(QObject* to, uint32_t message, uintptr_t wParam, intptr_t lParam);

// An object as a message parameter (the control that sends a notification).
inline uintptr_t HandleParam(const QObject* object) { return reinterpret_cast<uintptr_t>(object); }

// The control number a dialog knows a child by (0 when none was given).
void SetControlId(QWidget* control, int id);
int ControlIdOf(const QWidget* control);

// Key flags of a mouse message from Qt's button and modifier state.
uint32_t KeyFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

}  // namespace ui
