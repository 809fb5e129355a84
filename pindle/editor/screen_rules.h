// The editing rules the input dispatch and the view call: pages and tabs,
// colour groups and swatches, sliders, preset lists and part selection. The
// editor reaches them only through this interface, so that the dispatch is
// testable with a recording fake and the program plugs the screen's rules in.
#pragma once

namespace pindle {

class ScreenRules {
 public:
  virtual ~ScreenRules() = default;

  // [SECTION] Pages, tabs, colour groups, swatches and preset lists
  virtual void ShowPage(int page) = 0;
  virtual void SelectTab(int tab) = 0;
  virtual void SetColourGroupMode(int id) = 0;
  virtual void CopyFaceColourToHair() = 0;
  virtual void CopyFirstHairColour() = 0;
  virtual void RefreshColourGroup(int group) = 0;
  virtual void ClickSwatch(int id) = 0;
  // look 2 hover frames, 3 pressed frames; visible 0 or 1.
  virtual void SetSwatchLayerVisible(int look, int group, int visible) = 0;
  virtual void DragPresetThumb(int y) = 0;
  virtual void ApplyPresetRow(int slot, int id) = 0;

  // [SECTION] Sliders
  virtual bool IsSliderKnob(int id) = 0;
  // The slider whose track id is, or -1.
  virtual int SliderOfTrack(int id) = 0;
  virtual int KnobOfTrack(int id) = 0;
  virtual bool IsSliderDigit(int id) = 0;
  virtual int KnobOfDigit(int id) = 0;
  // True when the step or the drag changed a value.
  virtual bool SliderStepChanges(int knob, int step) = 0;
  virtual bool SliderDragChanges(int knob, int x) = 0;
  // A copy of the 38 slider values and of the screen's character, and
  // whether both still equal it (a special body file changes the character
  // alone).
  virtual void SaveSliderSnapshot() = 0;
  virtual bool SliderSnapshotEquals() = 0;
  virtual void ResetSubpageValues() = 0;
  virtual void ResetBodyValue(int n, int slot) = 0;
  // The sliders take the values of the slot's character.
  virtual void LoadSliders(int slot) = 0;

  // [SECTION] Parts of the character
  // True when the character changed.
  virtual bool SelectPart(int cell) = 0;
  virtual bool RemovePart(int cell) = 0;
  // The defaults of a new character; a new costume.
  virtual void ResetCharacter(int slot) = 0;
  virtual void NewCostume(int slot) = 0;
  // False when a face or hair part is missing or of another character database.
  virtual bool CheckDatabase(int slot) = 0;
  virtual void PrepareCharacterForSave(int slot) = 0;
};

}  // namespace pindle
