/*
 * Turns Qt mouse, wheel and key events into calls on the sink that os::SystemInput() returns.
 * Events arrive only from widgets passed to Watch, which installs the bridge as their event
 * filter. The watched widgets share one last mouse position, from which relative motion is worked
 * out. The constructor also gives the sink a cursor callback and keeps it told whether the
 * application is active.
 */
#include "platform/ui/input_bridge.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/os/dik_codes.h"
#include "platform/os/input_sink.h"

namespace ui {

namespace {

namespace dik = os::dik;

// X11 key codes of the right-hand modifiers.
constexpr uint32_t kXRightControl = 105, kXRightShift = 62, kXRightAlt = 108;

// Needs a key from Qt::Key_A to Qt::Key_Z, since the index is unchecked. A table is used because
// the dik codes follow keyboard rows, not the alphabet.
uint8_t Letter(int key) {
  static constexpr uint8_t kLetters[26] = {dik::kA, dik::kB, dik::kC, dik::kD, dik::kE, dik::kF, dik::kG,
                                           dik::kH, dik::kI, dik::kJ, dik::kK, dik::kL, dik::kM, dik::kN,
                                           dik::kO, dik::kP, dik::kQ, dik::kR, dik::kS, dik::kT, dik::kU,
                                           dik::kV, dik::kW, dik::kX, dik::kY, dik::kZ};
  return kLetters[key - Qt::Key_A];
}

int ButtonIndex(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return 0;
    case Qt::RightButton: return 1;
    case Qt::MiddleButton: return 2;
    default: return -1;
  }
}

}  // namespace

// Returns 0 for a key with no code here. The scan code matters only for Control, Shift and Alt,
// where anything but the right-hand code counts as left. Digits and function keys are offsets:
// Qt::Key_3 gives dik::k1 + 2.
uint8_t DikFromQtKey(int key, uint32_t scan) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return Letter(key);
  if (key >= Qt::Key_1 && key <= Qt::Key_9) return static_cast<uint8_t>(dik::k1 + (key - Qt::Key_1));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F10) return static_cast<uint8_t>(dik::kF1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_0: return dik::k0;
    case Qt::Key_Control: return scan == kXRightControl ? dik::kRControl : dik::kLControl;
    case Qt::Key_Shift: return scan == kXRightShift ? dik::kRShift : dik::kLShift;
    case Qt::Key_Alt: return scan == kXRightAlt ? dik::kRMenu : dik::kLMenu;
    case Qt::Key_AltGr: return dik::kRMenu;
    case Qt::Key_Space: return dik::kSpace;
    case Qt::Key_Escape: return dik::kEscape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return dik::kReturn;
    case Qt::Key_Tab: return dik::kTab;
    case Qt::Key_Backspace: return dik::kBack;
    case Qt::Key_Minus: return dik::kMinus;
    case Qt::Key_Equal: return dik::kEquals;
    case Qt::Key_Comma: return dik::kComma;
    case Qt::Key_Period: return dik::kPeriod;
    case Qt::Key_Slash: return dik::kSlash;
    // F11 and F12 do not follow F10 in the dik codes, so the range above stops at F10.
    case Qt::Key_F11: return dik::kF11;
    case Qt::Key_F12: return dik::kF12;
    case Qt::Key_Up: return dik::kUp;
    case Qt::Key_Down: return dik::kDown;
    case Qt::Key_Left: return dik::kLeft;
    case Qt::Key_Right: return dik::kRight;
    case Qt::Key_Home: return dik::kHome;
    case Qt::Key_End: return dik::kEnd;
    case Qt::Key_PageUp: return dik::kPrior;
    case Qt::Key_PageDown: return dik::kNext;
    case Qt::Key_Insert: return dik::kInsert;
    case Qt::Key_Delete: return dik::kDelete;
    default: return 0;
  }
}

InputBridge::InputBridge(QWidget* mainWindow, QObject* parent) : QObject(parent), m_main(mainWindow) {
  os::InputSink& sink = os::SystemInput();
  // The callback holds a QPointer, which turns null when the window is destroyed; it then returns
  // false.
  QPointer<QWidget> main = m_main;
  sink.SetCursorProvider([main](int* x, int* y) {
    if (!main) return false;
    // Relative to the window's corner: a cursor at (500, 300) over an origin of (480, 260) gives
    // (20, 40). Left of or above it, values are negative.
    const QPoint p = QCursor::pos() - main->mapToGlobal(QPoint(0, 0));
    *x = p.x();
    *y = p.y();
    return true;
  });
  // The signal below reports only changes, so the present state is passed on first.
  sink.SetForeground(QGuiApplication::applicationState() == Qt::ApplicationActive);
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
    const bool active = state == Qt::ApplicationActive;
    // Keys let go while another program had the focus are never seen released.
    if (!active) os::SystemInput().ReleaseAll();
    os::SystemInput().SetForeground(active);
  });
}

InputBridge::~InputBridge() { os::SystemInput().SetCursorProvider(nullptr); }

void InputBridge::Watch(QWidget* widget) {
  if (!widget) return;
  widget->setMouseTracking(true);
  widget->installEventFilter(this);
}

bool InputBridge::eventFilter(QObject* watched, QEvent* event) {
  os::InputSink& sink = os::SystemInput();
  switch (event->type()) {
    case QEvent::MouseMove: {
      const QPoint g = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      // Without a previous position nothing is sent. From (100, 100) to (104, 97) sends 4, -3.
      if (m_haveLast) sink.MoveMouse(g.x() - m_lastGlobal.x(), g.y() - m_lastGlobal.y());
      m_lastGlobal = g;
      m_haveLast = true;
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      const int b = ButtonIndex(e->button());
      if (b >= 0) sink.SetButton(b, event->type() == QEvent::MouseButtonPress);
      m_lastGlobal = e->globalPosition().toPoint();
      m_haveLast = true;
      break;
    }
    case QEvent::Wheel: sink.TurnWheel(static_cast<QWheelEvent*>(event)->angleDelta().y()); break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* e = static_cast<QKeyEvent*>(event);
      // A held key repeats as release and press pairs; passing them on would make it flicker.
      if (e->isAutoRepeat()) break;
      if (const uint8_t code = DikFromQtKey(e->key(), e->nativeScanCode()))
        sink.SetKey(code, event->type() == QEvent::KeyPress);
      break;
    }
    // The next move starts afresh, so the jump made outside is not sent as motion.
    case QEvent::Leave: m_haveLast = false; break;
    default: break;
  }
  // The base filter returns false, so the widget still handles the event itself.
  return QObject::eventFilter(watched, event);
}

}  // namespace ui
