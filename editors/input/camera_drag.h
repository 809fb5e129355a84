// The 3D picture's mouse, the same on both editing screens: a left drag that
// starts on the picture turns the character, a right drag that starts on it
// pans it, a middle click on it resets the camera and the wheel over it zooms
// (out for a delta of 0 or less).
#pragma once

namespace pindle {

// What the view does for the picture's mouse.
class CameraActions {
 public:
  virtual ~CameraActions() = default;
  virtual void ResetCamera() = 0;
  virtual void ZoomIn() = 0;
  virtual void ZoomOut() = 0;
  // Left drag by d = previous x - current x.
  virtual void Rotate(int d) = 0;
  // Right drag by the move since the last position (previous - current).
  virtual void Pan(int dx, int dy) = 0;
};

class CameraDrag {
 public:
  // picture: the element id the hit test gives for the 3D picture.
  explicit CameraDrag(int picture) : m_picture(picture) {}

  void LeftDown(int id, int x) {
    if (id == m_picture) m_lastX = x;
  }
  // A move with the left button held after a press on `pressed`; true when it turned the character.
  bool LeftDrag(int pressed, int x, CameraActions& view) {
    if (pressed != m_picture) return false;
    view.Rotate(m_lastX - x);
    m_lastX = x;
    return true;
  }
  void RightDown(int id, int x, int y) {
    m_rightOnPicture = id == m_picture;
    m_lastRX = x;
    m_lastRY = y;
  }
  // A move with the right button held; true when it panned.
  bool RightDrag(int x, int y, CameraActions& view) {
    if (!m_rightOnPicture) return false;
    view.Pan(m_lastRX - x, m_lastRY - y);
    m_lastRX = x;
    m_lastRY = y;
    return true;
  }
  void MiddleDown(int id) { m_middle = id; }
  void MiddleUp(int id, CameraActions& view) {
    if (id == m_middle && id == m_picture) view.ResetCamera();
    m_middle = -1;
  }
  // The wheel over id; true when it zoomed.
  bool Wheel(int id, int delta, CameraActions& view) {
    if (id != m_picture) return false;
    if (delta <= 0)
      view.ZoomOut();
    else
      view.ZoomIn();
    return true;
  }

 private:
  int m_picture;
  int m_lastX = 0;
  bool m_rightOnPicture = false;
  int m_lastRX = 0, m_lastRY = 0;
  int m_middle = -1;
};

}  // namespace pindle
