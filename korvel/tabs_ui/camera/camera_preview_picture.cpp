/*
 * Collects mouse, wheel and key events between two idle steps and hands them over as one bundle.
 * The event handlers add up movement and note which buttons and keys are down, and TakeInput
 * returns the sums and clears them. It must be called regularly, since its calls also mark when a
 * press turns into a drag.
 */
#include "korvel/tabs_ui/camera/camera_preview_picture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace korvel::tabs_ui {

CameraPreviewPicture::CameraPreviewPicture(QWidget* parent) : ui::FrameView(parent) {
  setObjectName(QStringLiteral("CameraCustomPreview"));
  setFocusPolicy(Qt::ClickFocus);
  // Without tracking, Qt sends moves only while a button is held, and m_last would go stale in
  // between.
  setMouseTracking(true);
}

// The indices must match the order in which TakeInput reads m_held; -1 marks a button that is
// ignored.
int CameraPreviewPicture::ButtonIndex(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return 0;
    case Qt::RightButton: return 1;
    case Qt::MiddleButton: return 2;
    default: return -1;
  }
}

void CameraPreviewPicture::UpdateModifiers(Qt::KeyboardModifiers modifiers) {
  m_shift = modifiers & Qt::ShiftModifier;
  m_ctrl = modifiers & Qt::ControlModifier;
}

void CameraPreviewPicture::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const int b = ButtonIndex(event->button());
  if (b >= 0) {
    m_held[b] = true;
    m_wentDown[b] = true;
  }
  m_last = event->position().toPoint();
  m_haveLast = true;
  UpdateModifiers(event->modifiers());
}

void CameraPreviewPicture::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // The first move has no earlier point to measure from, so it adds nothing.
  if (m_haveLast) {
    m_dx += p.x() - m_last.x();
    m_dy += p.y() - m_last.y();
  }
  m_last = p;
  m_haveLast = true;
  UpdateModifiers(event->modifiers());
}

void CameraPreviewPicture::mouseReleaseEvent(QMouseEvent* event) {
  const int b = ButtonIndex(event->button());
  if (b >= 0) m_held[b] = false;
}

void CameraPreviewPicture::wheelEvent(QWheelEvent* event) {
  m_wheel += event->angleDelta().y();
  UpdateModifiers(event->modifiers());
  event->accept();
}

void CameraPreviewPicture::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space) m_space = true;
  UpdateModifiers(event->modifiers());
  event->accept();
}

void CameraPreviewPicture::keyReleaseEvent(QKeyEvent* event) {
  // A held key can send repeated releases, which must not count as letting go.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) m_space = false;
  UpdateModifiers(event->modifiers());
  event->accept();
}

void CameraPreviewPicture::focusOutEvent(QFocusEvent* event) {
  // A window that loses the focus sees no key or button go up.
  for (bool& held : m_held) held = false;
  m_shift = m_ctrl = m_space = false;
  ui::FrameView::focusOutEvent(event);
}

MouseCameraInput CameraPreviewPicture::TakeInput() {
  MouseCameraInput in;
  if (hasFocus()) {
    in.dx = m_dx;
    in.dy = m_dy;
    in.wheel = m_wheel;
    // A button pressed since the last call is not a drag yet; it becomes one on the next call if
    // still held.
    in.leftDrag = m_held[0] && !m_wentDown[0];
    in.rightDrag = m_held[1] && !m_wentDown[1];
    in.middleDrag = m_held[2] && !m_wentDown[2];
    in.shift = m_shift;
    in.ctrl = m_ctrl;
    in.space = m_space;
  }
  // Cleared even without focus, so movement over an unfocused picture does not pile up into a
  // jump.
  m_dx = m_dy = 0;
  m_wheel = 0;
  for (bool& down : m_wentDown) down = false;
  return in;
}

}  // namespace korvel::tabs_ui
