#include "editors/frame/held_user_input.h"

#include <QCoreApplication>
#include <QEvent>

namespace pindle::app {

bool IsUserInputEvent(const QEvent& event) {
  switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
      return true;
    default:
      return false;
  }
}

HeldUserInput::HeldUserInput() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

HeldUserInput::~HeldUserInput() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  // Posted, not sent: they reach their windows when the event loop next runs,
  // after what the start does now, as they would have from the window system.
  for (Held& held : m_held)
    if (held.target) QCoreApplication::postEvent(held.target, held.event.release());
}

bool HeldUserInput::eventFilter(QObject* target, QEvent* event) {
  // An event that the program sends itself (a replayed one among them) is
  // spontaneous no more; only what comes from the window system is held.
  if (!event->spontaneous() || !IsUserInputEvent(*event)) return false;
  m_held.push_back({QPointer<QObject>(target), std::unique_ptr<QEvent>(event->clone())});
  return true;
}

}  // namespace pindle::app
