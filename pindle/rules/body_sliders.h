// The sliders' share of the character: slider values written into the
// character record and the body-shape services, read back when a character
// is loaded, the built-in body presets and special frame-scale files, the
// reset buttons, the colour copies and the defaults of a new character.
#pragma once

namespace EditScreen {

// Writes every slider value into the slot's character (the body only while no
// special frame-scale file is applied) and hands the frame scales to both
// model groups.
void ApplySliders(int slot);
// Reads every slider value from the slot's character, then ApplySliders; the
// sliders that were on screen stay there with their new values.
void LoadSliders(int slot);

// Built-in body preset 0..7 on the screen's slot; other numbers do nothing.
void ApplyBodyPreset(int preset);
// A click on a row element of the preset or special list: the row's state-1
// cell says which preset or file it shows.
void ApplyPresetRow(int slot, int rowElement);

// Reset numbers 0..15: the fourteen body values, then the two skin colours.
void ResetBodyValue(int n, int slot);
// The subpage reset button (277): the values of the current body subpage.
void ResetSubpageValues();
void ResetAllBodyValues(int slot);

// The two colour-copy buttons; true when any slider value changed.
bool CopyFaceColourToHair();
bool CopyFirstHairColour();

// The defaults of a new character on the screen's slot.
void ResetCharacter();

}  // namespace EditScreen

// Reads a special frame-scale file (through the package-aware loader) into
// the slot's frame-scale table: the table is cleared and filled from the
// file's bytes 12..6,731. False, with nothing changed, when the file is
// missing or too short to hold a whole table.
bool LoadFrameScaleFile(int slot, const char* path);
