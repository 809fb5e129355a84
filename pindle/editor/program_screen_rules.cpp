/*
 * Forwards the editor's rule calls to the EditScreen functions, converting arguments or dropping
 * results where the two interfaces differ. Its only state is a snapshot in two parts, the slider
 * values and the character record. SaveSliderSnapshot must run before an edit and
 * SliderSnapshotEquals after it, as EditorInput::WithSnapshot does.
 */
#include "pindle/editor/program_screen_rules.h"

#include <cstring>

#include "editors/edit_screen/edit_screen.h"
#include "editors/wearing/part_selection.h"
#include "engine/character/character_slots.h"
#include "pindle/rules/body_sliders.h"
#include "pindle/rules/colour_groups.h"
#include "pindle/rules/screen_pages.h"

namespace pindle {

void ProgramScreenRules::ShowPage(int page) { EditScreen::ShowPage(page); }
void ProgramScreenRules::SelectTab(int tab) { EditScreen::SelectTab(tab); }
void ProgramScreenRules::SetColourGroupMode(int id) { EditScreen::SetColourGroupMode(id); }
// The rule returns whether a colour changed; that result is dropped here, and the caller's
// snapshot finds the change instead.
void ProgramScreenRules::CopyFaceColourToHair() { EditScreen::CopyFaceColourToHair(); }
void ProgramScreenRules::CopyFirstHairColour() { EditScreen::CopyFirstHairColour(); }
void ProgramScreenRules::RefreshColourGroup(int group) { EditScreen::RefreshColourGroup(group); }
void ProgramScreenRules::ClickSwatch(int id) { EditScreen::ClickSwatch(id); }
void ProgramScreenRules::SetSwatchLayerVisible(int look, int group, int visible) {
  EditScreen::SetSwatchLayerVisible(look, group, visible != 0);
}
void ProgramScreenRules::DragPresetThumb(int y) { EditScreen::DragPresetThumb(y); }
void ProgramScreenRules::ApplyPresetRow(int slot, int id) { EditScreen::ApplyPresetRow(slot, id); }

bool ProgramScreenRules::IsSliderKnob(int id) { return EditScreen::IsSliderKnob(id); }
int ProgramScreenRules::SliderOfTrack(int id) { return EditScreen::SliderOfTrack(id); }
int ProgramScreenRules::KnobOfTrack(int id) { return EditScreen::KnobOfTrack(id); }
bool ProgramScreenRules::IsSliderDigit(int id) { return EditScreen::IsSliderDigit(id); }
int ProgramScreenRules::KnobOfDigit(int id) { return EditScreen::KnobOfDigit(id); }
bool ProgramScreenRules::SliderStepChanges(int knob, int step) { return EditScreen::SliderStepChanges(knob, step); }
bool ProgramScreenRules::SliderDragChanges(int knob, int x) { return EditScreen::SliderDragChanges(knob, x); }
void ProgramScreenRules::SaveSliderSnapshot() {
  EditScreen::SaveSliderSnapshot(m_snapshot);
  // The record is taken from the screen's slot, and the comparison reads the same slot, so the
  // slot must not change between the two calls.
  CopyCharacterRecordOut(&m_characterSnapshot, EditScreen::State().slot);
}
bool ProgramScreenRules::SliderSnapshotEquals() {
  // A moved slider settles the answer without copying the record.
  if (!EditScreen::SliderSnapshotEquals(m_snapshot)) return false;
  CharacterRecord now;
  CopyCharacterRecordOut(&now, EditScreen::State().slot);
  // Compared byte by byte, so an edit that ends on the stored bytes counts as no change.
  return std::memcmp(now.Data(), m_characterSnapshot.Data(), chr::kRecordBytes) == 0;
}
void ProgramScreenRules::ResetSubpageValues() { EditScreen::ResetSubpageValues(); }
// An n outside 0 to 15 changes nothing.
void ProgramScreenRules::ResetBodyValue(int n, int slot) { EditScreen::ResetBodyValue(n, slot); }
// Not a pure read: it ends by applying the sliders, which writes colours back to the record.
void ProgramScreenRules::LoadSliders(int slot) { EditScreen::LoadSliders(slot); }

bool ProgramScreenRules::SelectPart(int cell) { return EditScreen::SelectPart(cell); }
bool ProgramScreenRules::RemovePart(int cell) { return EditScreen::RemovePart(cell); }
// The screen edits one slot, the view's: the rules take it from the screen.
void ProgramScreenRules::ResetCharacter(int) { EditScreen::ResetCharacter(); }
void ProgramScreenRules::NewCostume(int) { EditScreen::NewCostume(); }
bool ProgramScreenRules::CheckDatabase(int slot) { return EditScreen::CheckDatabase(slot); }
// The leading :: is needed; without it the name would find this method, which would call itself
// without end.
void ProgramScreenRules::PrepareCharacterForSave(int slot) { ::PrepareCharacterForSave(slot); }

}  // namespace pindle
