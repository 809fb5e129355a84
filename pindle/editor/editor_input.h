// The editing screen's input: what the view keeps of presses, holds, repeats
// and drags, and what each mouse event does on the screen — the hover update,
// the pressed looks, the click action of every element, the end of a press
// released elsewhere, knob and grip drags, the wheel and the right button —
// and the per-frame work of held buttons. Coordinates are pixels of the
// 1024 x 768 screen; the element under a point comes from EditScreen::HitTest.
#pragma once

#include <array>

#include "editors/edit_screen/screen_limits.h"
#include "editors/input/list_screen_input.h"
#include "pindle/editor/screen_rules.h"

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

// On the shared list screen input (the buttons, list, held buttons and camera
// drags both editors share); the character screen adds the sliders, the
// colour swatches and groups, the tabs and the resets and presets.
class EditorInput : public ListScreenInput {
 public:
  EditorInput(ScreenRules& rules, ViewActions& view)
      : ListScreenInput(view, kHitBackground), m_rules(rules), m_view(view) {}

  // Mouse events at screen point (x, y), as Ostra's CostumeInput declares them
  // too: each screen handles its own elements around the shared pieces.
  void LeftDown(int x, int y) override;
  void Move(int x, int y, bool leftHeld, bool rightHeld) override;
  void LeftUp(int x, int y) override;
  // The right button pans the camera; a click on a cell is the part's right
  // click, on a slider's digits a step down.
  void RightDown(int x, int y) override;
  void RightUp(int x, int y) override;
  // The wheel steps a slider under it, else scrolls the list on its layers.
  void Wheel(int x, int y, int delta) override;
  // The held buttons' work, once per frame before the engine tick: a held
  // slider track steps its knob, a held scroll track and the arrow repeat
  // scroll the list, a held zoom button zooms.
  void Frame();

  // The hover update of an id (also after the view's own actions).
  void OnHover(int id) override;
  // The click action of an id pressed and released on it; the end of a press
  // on `pressed` released over id.
  void ClickAction(int id);
  void EndPress(int pressed, int id);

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
  std::array<int, 320> m_pressedFlags{};
};

}  // namespace pindle
