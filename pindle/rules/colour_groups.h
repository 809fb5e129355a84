// The eight colour groups of the editing screen: three sliders (red, green,
// blue) or, in palette mode, 27 swatches; which knobs and record fields each
// group has, and how it is shown.
#pragma once

#include "editors/edit_screen/screen_limits.h"

namespace EditScreen {

// Knob of a group's channel (0 red, 1 green, 2 blue); -1 out of range.
int ColourGroupKnob(int group, int channel);
// The group of a panel element (44..49, 258, 293), -1 for other ids.
int ColourGroupOfPanel(int panel);
bool IsPaletteMode(int group);

// Refreshes the group's three sliders when it is in slider mode.
void RefreshColourGroup(int group);
// Shows (1) or hides (0) a group in its current mode; other panels do nothing.
void ShowColourGroup(int panel, int show);
// The palette button or the sliders button of a group switches its mode.
void SetColourGroupMode(int button);
// True when the group's page and tab are on screen.
bool IsColourGroupOnScreen(int group);
// Paints the group's own elements into its hit layer (they cover the slider
// areas there): palette background, panel, sliders and palette buttons.
void PaintColourGroupMasks(int group);

}  // namespace EditScreen
