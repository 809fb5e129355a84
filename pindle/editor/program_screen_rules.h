// The screen rules the program runs with: part selection, new costumes, the
// database check and the save preparation from the screen's rule modules.
// Pages and tabs are shown by a small page table of its own (which elements
// each page shows, its hit layer and list) until the screen's page module
// takes over; sliders, colour groups, swatches and preset lists do nothing yet.
#pragma once

#include "pindle/editor/screen_rules.h"

namespace pindle {

class ProgramScreenRules : public ScreenRules {
 public:
  void ShowPage(int page) override;
  void SelectTab(int tab) override;
  void SetColourGroupMode(int) override {}
  void CopyFaceColourToHair() override {}
  void CopyFirstHairColour() override {}
  void RefreshColourGroup(int) override {}
  void ClickSwatch(int) override {}
  void SetSwatchLayerVisible(int, int, int) override {}
  void DragPresetThumb(int) override {}
  void ApplyPresetRow(int, int) override {}

  bool IsSliderKnob(int) override { return false; }
  int SliderOfTrack(int) override { return -1; }
  int KnobOfTrack(int) override { return -1; }
  bool IsSliderDigit(int) override { return false; }
  int KnobOfDigit(int) override { return -1; }
  bool SliderStepChanges(int, int) override { return false; }
  bool SliderDragChanges(int, int) override { return false; }
  void SaveSliderSnapshot() override {}
  bool SliderSnapshotEquals() override { return true; }
  void ResetSubpageValues() override {}
  void ResetBodyValue(int, int) override {}
  void LoadSliders(int) override {}

  bool SelectPart(int cell) override;
  bool RemovePart(int cell) override;
  void ResetCharacter(int slot) override;
  void NewCostume(int slot) override;
  bool CheckDatabase(int slot) override;
  void PrepareCharacterForSave(int slot) override;
};

}  // namespace pindle
