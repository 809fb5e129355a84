// The editing screen's input: what the view keeps of presses, holds, repeats
// and drags, and what each mouse event does on the screen — the hover update,
// the pressed looks, the click action of every element, the end of a press
// released elsewhere, knob and grip drags, the wheel and the right button —
// and the per-frame work of held buttons. Coordinates are pixels of the
// 1024 x 768 screen; the element under a point comes from EditScreen::HitTest.
#pragma once

#include <array>

#include "pindle/editor/camera_drag.h"
#include "pindle/editor/editor_view.h"
#include "pindle/editor/held_buttons.h"
#include "pindle/editor/screen_rules.h"
#include "pindle/screen/screen_limits.h"

namespace pindle {

// The view's own actions that screen elements and the 3D picture lead to.
class ViewActions : public CameraActions {
 public:
  virtual void OpenCharacter() = 0;
  virtual void SaveCharacterAs() = 0;
  virtual void PartCellClick(int cell, int element) = 0;
  virtual void PartCellRightClick(int cell, int element) = 0;
  // The document changed.
  virtual void SetModified() = 0;
};

class EditorInput : public ScreenInput {
 public:
  EditorInput(ScreenRules& rules, ViewActions& view) : m_rules(rules), m_view(view) {}

  // Mouse events at screen point (x, y).
  void LeftDown(int x, int y) override;
  void Move(int x, int y, bool leftHeld, bool rightHeld) override;
  void LeftUp(int x, int y) override;
  void RightDown(int x, int y) override;
  void RightUp(int x, int y) override;
  void MiddleDown(int x, int y) override;
  void MiddleUp(int x, int y) override;
  void Wheel(int x, int y, int delta) override;
  // The held buttons' work, once per frame before the engine tick: a held
  // slider track steps its knob, a held scroll track and the arrow repeat
  // scroll the list, a held zoom button zooms.
  void Frame();

  // The hover update of an id (also after the view's own actions).
  void OnHover(int id);
  // The click action of an id pressed and released on it; the end of a press
  // on `pressed` released over id.
  void ClickAction(int id);
  void EndPress(int pressed, int id);

  int Pressed() const { return m_pressed; }
  int ArrowRepeat() const { return m_held.repeat; }
  int ZoomHold() const { return m_held.zoomHold; }
  bool ScrollTrackHold() const { return m_held.trackHold; }
  int Slot() const { return m_slot; }

 private:
  static bool IsSwatch(int id) { return id >= 321 && id <= 1184; }
  bool IsTrack(int id) { return id >= 0 && id < 320 && m_rules.SliderOfTrack(id) >= 0; }
  void ClearPressedFlags() { m_pressedFlags.fill(0); }
  int HeldTrack() const;
  void ShowThumbnailHover(int id);
  void StepWithModified(int knob, int step);
  // Runs f and sets Modified when the slider values or the character moved.
  template <typename F>
  void WithSnapshot(F f) {
    m_rules.SaveSliderSnapshot();
    f();
    if (!m_rules.SliderSnapshotEquals()) m_view.SetModified();
  }

  ScreenRules& m_rules;
  ViewActions& m_view;
  int m_slot = 0;
  int m_pressed = -1;
  int m_pressX = 0, m_pressY = 0;
  int m_grab = 0;  // knob: press x - its left edge; grip: press y - the thumb's top
  std::array<int, 320> m_pressedFlags{};
  HeldButtons m_held;
  CameraDrag m_camera{kHitBackground};
};

}  // namespace pindle
