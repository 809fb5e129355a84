#pragma once
// The 1024 x 768 widget the engine presents its frames to; its mouse events go
// to the editing screen's input in screen pixels.
#include <QWheelEvent>

#include <functional>

#include "platform/ui/frame_view.h"

namespace pindle {
class ScreenInput;
}

namespace pindle::app {

class ScreenWidget : public ui::FrameView {
  Q_OBJECT

 public:
  explicit ScreenWidget(QWidget* parent = nullptr);
  void SetInput(ScreenInput* input) { m_input = input; }
  // Told the pointer's y in the main window's client area on every move.
  void SetPointerWatcher(std::function<void(int)> watcher) { m_watcher = std::move(watcher); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  ScreenInput* m_input = nullptr;
  std::function<void(int)> m_watcher;
};

}  // namespace pindle::app
