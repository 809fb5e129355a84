// The screen rules the program runs with: the editing screen's own rule
// modules (pages and tabs, colour groups and swatches, sliders, preset lists
// and part selection) behind the editor's interface.
#pragma once

#include "engine/character/character_record.h"
#include "pindle/editor/screen_rules.h"
#include "pindle/rules/slider_table.h"

namespace pindle {

class ProgramScreenRules : public ScreenRules {
 public:
  void ShowPage(int page) override;
  void SelectTab(int tab) override;
  void SetColourGroupMode(int id) override;
  void CopyFaceColourToHair() override;
  void CopyFirstHairColour() override;
  void RefreshColourGroup(int group) override;
  void ClickSwatch(int id) override;
  void SetSwatchLayerVisible(int look, int group, int visible) override;
  void DragPresetThumb(int y) override;
  void ApplyPresetRow(int slot, int id) override;

  bool IsSliderKnob(int id) override;
  int SliderOfTrack(int id) override;
  int KnobOfTrack(int id) override;
  bool IsSliderDigit(int id) override;
  int KnobOfDigit(int id) override;
  bool SliderStepChanges(int knob, int step) override;
  bool SliderDragChanges(int knob, int x) override;
  void SaveSliderSnapshot() override;
  bool SliderSnapshotEquals() override;
  void ResetSubpageValues() override;
  void ResetBodyValue(int n, int slot) override;
  void LoadSliders(int slot) override;

  bool SelectPart(int cell) override;
  bool RemovePart(int cell) override;
  void ResetCharacter(int slot) override;
  void NewCostume(int slot) override;
  bool CheckDatabase(int slot) override;
  void PrepareCharacterForSave(int slot) override;

 private:
  SliderSnapshot m_snapshot{};
  CharacterRecord m_characterSnapshot;
};

}  // namespace pindle
