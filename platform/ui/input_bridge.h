#pragma once
// Feeds the process's input sink (platform/os/input_sink.h) from Qt: mouse
// movement, buttons and the wheel of the watched windows, keys mapped to
// DirectInput codes, whether the application is in the foreground, and the
// cursor position relative to the main window's client area.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <cstdint>

namespace ui {

// The DirectInput code of a Qt key; the native scan code (X11 key code) tells
// the right-hand Ctrl, Shift and Alt from the left-hand ones. 0 for a key with
// no code.
uint8_t DikFromQtKey(int qtKey, uint32_t nativeScanCode);

class InputBridge : public QObject {
  Q_OBJECT

 public:
  // mainWindow: the window whose client origin the cursor position is taken
  // from (the engine's device window).
  explicit InputBridge(QWidget* mainWindow, QObject* parent = nullptr);
  ~InputBridge() override;
  // Takes the mouse and key events of the widget.
  void Watch(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> m_main;
  QPoint m_lastGlobal;
  bool m_haveLast = false;
};

}  // namespace ui
