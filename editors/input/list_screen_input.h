// What the character and costume screens' inputs share: the buttons both
// screens give the same ids (zoom, camera reset, open, save, the part list's
// cells, scroll track, arrows and grip), the held buttons and the 3D
// picture's camera drags, the middle button's camera reset, the wheel over
// the list and the per-frame work of the held buttons. Each screen's input
// (EditorInput, Ostra's CostumeInput) adds its own elements around these.
#pragma once

#include "editors/input/camera_drag.h"
#include "editors/input/held_buttons.h"
#include "editors/view/editor_view.h"

namespace pindle {

// Element ids both editing screens give the same buttons.
namespace shared_button {
inline constexpr int kZoomIn = 0, kResetCamera = 1, kZoomOut = 2, kOpen = 3, kSaveAs = 4;
inline constexpr int kFirstCell = 6, kLastCell = 13;
inline constexpr int kScrollTrack = 30, kArrowUp = 31, kArrowDown = 32, kThumb = 33, kGrip = 34;

inline bool IsCell(int id) { return id >= kFirstCell && id <= kLastCell; }
}  // namespace shared_button

class ListScreenInput : public ScreenInput {
 public:
  // picture: the element id the hit test gives for the 3D picture.
  ListScreenInput(CameraActions& view, int picture) : m_actions(view), m_camera(picture) {}

  // The middle button resets the camera when pressed and released on the picture.
  void MiddleDown(int x, int y) override;
  void MiddleUp(int x, int y) override;

  // The hover update of an id (also after the view's own actions).
  virtual void OnHover(int id) = 0;

  int Pressed() const { return m_pressed; }
  int ArrowRepeat() const { return m_held.repeat; }
  int ZoomHold() const { return m_held.zoomHold; }
  bool ScrollTrackHold() const { return m_held.trackHold; }

 protected:
  // A left press on a zoom button, the scroll track or an arrow starts its
  // hold; false for any other id.
  bool PressHeldButton(int id);
  // A left drag over id after a press on the scroll track: off the track the
  // hold ends and the press is forgotten; on it the press point follows.
  void FollowScrollTrack(int id, int x, int y);
  // A left drag after a press on a held zoom button (off it the zoom stops)
  // or on the picture (the character turns); true when it was one of them.
  bool FollowZoomOrTurn(int id, int x);
  // The end of a move: a right drag that started on the picture pans it;
  // otherwise the element under the mouse shows its hover.
  void PanOrHover(int id, int x, int y, bool rightHeld);
  // A wheel step that the picture takes (zoom) or that falls on the five
  // buttons (nothing); true when the list does not scroll.
  bool WheelOutsideList(int id, int delta);
  // The list moves one row for a wheel step (down for delta <= 0), the hover
  // is shown on id again and the grip keeps its look.
  void ScrollListByWheel(int delta, int id);
  // The held buttons' work, once per frame before the engine tick.
  void StepHeldButtons();

  CameraActions& m_actions;
  HeldButtons m_held;
  CameraDrag m_camera;
  int m_pressed = -1;
  int m_pressX = 0, m_pressY = 0;
  int m_grab = 0;  // grip or knob: press point - the thumb's or knob's edge
};

}  // namespace pindle
