// The costume screen's input: what the view keeps of presses, holds, repeats
// and drags, and what each mouse event and the space key do on the costume
// screen — the hover update, the pressed looks, the click action of every
// element, the palette slots, the wheel — and the per-frame work of held
// buttons. Coordinates are pixels of the 1024 x 768 screen; the element under
// a point comes from EditScreen::HitTest (the palettes first in palette mode).
#pragma once

#include "ostra/screen/costume_screen_limits.h"
#include "pindle/editor/camera_drag.h"
#include "pindle/editor/editor_view.h"
#include "pindle/editor/held_buttons.h"

namespace ostra {

// The view's own actions that screen elements and the 3D picture lead to.
class CostumeActions : public pindle::CameraActions {
 public:
  virtual void OpenCostume() = 0;
  virtual void SaveCostumeAs() = 0;
  // What the character wears changed by an action on `element`: the view
  // rebuilds the model, the slots and the list, and updates the hover.
  virtual void WearChanged(int element) = 0;
};

class CostumeInput : public pindle::ScreenInput {
 public:
  explicit CostumeInput(CostumeActions& view) : m_view(view) {}

  void LeftDown(int x, int y) override;
  void Move(int x, int y, bool leftHeld, bool rightHeld) override;
  void LeftUp(int x, int y) override;
  void RightDown(int x, int y) override;
  void RightUp(int x, int y) override;
  void MiddleDown(int x, int y) override;
  void MiddleUp(int x, int y) override;
  void Wheel(int x, int y, int delta) override;
  // Switches palette mode, unless the start screen (hit layer 0) is up.
  void SpaceReleased() override;
  // The held buttons' work, once per frame before the engine tick: a held
  // scroll track and the arrow repeat scroll the list, a held zoom button zooms.
  void Frame();

  // The hover update of the element under the mouse (also after the view's actions).
  void OnHover(int id);
  // The click action of an id pressed and released on it.
  void ClickAction(int id);

  int Pressed() const { return m_pressed; }
  int ArrowRepeat() const { return m_held.repeat; }
  int ZoomHold() const { return m_held.zoomHold; }
  bool ScrollTrackHold() const { return m_held.trackHold; }
  int LastHover() const { return m_hover; }

 private:
  void TogglePaletteMode();
  // The list on screen moves by delta rows and the hover is shown again.
  void ScrollList(int delta);

  CostumeActions& m_view;
  int m_pressed = -1;
  int m_pressX = 0, m_pressY = 0;
  int m_grab = 0;  // knob: press y - the thumb's top
  pindle::HeldButtons m_held;
  pindle::CameraDrag m_camera{kCostumeBackground};
  int m_rightElement = -1;
  int m_hover = -1;
};

}  // namespace ostra
