// The costume screen's input: what the view keeps of presses, holds, repeats
// and drags, and what each mouse event and the space key do on the costume
// screen — the hover update, the pressed looks, the click action of every
// element, the palette slots, the wheel — and the per-frame work of held
// buttons. Coordinates are pixels of the 1024 x 768 screen; the element under
// a point comes from EditScreen::HitTest (the palettes first in palette mode).
#pragma once

#include "editors/input/list_screen_input.h"
#include "ostra/screen/costume_screen_limits.h"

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

// On the shared list screen input (the buttons, list, held buttons and camera
// drags both editors share); the costume screen adds palette mode, the
// variations and the palette slots.
class CostumeInput : public pindle::ListScreenInput {
 public:
  explicit CostumeInput(CostumeActions& view) : ListScreenInput(view, kCostumeBackground), m_view(view) {}

  // The mouse events, as Pindle's EditorInput declares them too: each screen
  // handles its own elements around the shared pieces, so the bodies differ.
  void LeftDown(int x, int y) override;
  void Move(int x, int y, bool leftHeld, bool rightHeld) override;
  void LeftUp(int x, int y) override;
  // The right button pans the camera; a click on a list cell or a palette
  // slot takes the part off.
  void RightDown(int x, int y) override;
  void RightUp(int x, int y) override;
  // Over the list's layers (1 to 3) the wheel scrolls the list.
  void Wheel(int x, int y, int delta) override;
  // Switches palette mode, unless the start screen (hit layer 0) is up.
  void SpaceReleased() override;
  // The held buttons' work, once per frame before the engine tick: a held
  // scroll track and the arrow repeat scroll the list, a held zoom button zooms.
  void Frame();

  // The hover update of the element under the mouse (also after the view's actions).
  void OnHover(int id) override;
  // The click action of an id pressed and released on it.
  void ClickAction(int id);

  int LastHover() const { return m_hover; }

 private:
  void TogglePaletteMode();

  CostumeActions& m_view;
  int m_rightElement = -1;
  int m_hover = -1;
};

}  // namespace ostra
