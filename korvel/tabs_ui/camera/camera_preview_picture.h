#pragma once
// The custom-camera editor's preview picture: window slot 1 presents into it,
// a click gives it the keyboard focus, and while it has the focus it gathers
// what the mouse and the keys did since the editor's last idle step, which the
// editor hands to the mouse camera.
#include "korvel/preview/mouse_camera.h"
#include "platform/ui/frame_view.h"

#include <QPoint>

namespace korvel::tabs_ui {

class CameraPreviewPicture : public ui::FrameView {
  Q_OBJECT

 public:
  explicit CameraPreviewPicture(QWidget* parent = nullptr);

  // What happened since the last call (nothing while the picture lacks the
  // focus), and a fresh start for the next step.
  MouseCameraInput TakeInput();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  static int ButtonIndex(Qt::MouseButton button);
  void UpdateModifiers(Qt::KeyboardModifiers modifiers);

  QPoint m_last;
  bool m_haveLast = false;
  double m_dx = 0, m_dy = 0;
  int m_wheel = 0;
  bool m_held[3] = {};
  bool m_wentDown[3] = {};
  bool m_shift = false, m_ctrl = false, m_space = false;
};

}  // namespace korvel::tabs_ui
