// The page and tab state machine of the editing screen (body, face, hair and
// the start screen), the swatches of the colour groups with their hit mask,
// and the preset and special lists of the body page.
#pragma once

namespace EditScreen {

// Applies a page (0 body, 1 face, 2 hair) with its current tab; any other
// value only resets the common elements.
void ShowPage(int page);
// Selects a tab of the current page: face 0..3, hair 0..4, body subpage 0..5.
void SelectTab(int tab);
// Hands ShowPage to the screen's start-up, which shows the page again after
// a device reset.
void InstallPageRules();

// [SECTION] Swatches

// Shows or hides the 27 sprites of one look (0..3) of one group.
void SetSwatchLayerVisible(int look, int group, bool visible);
// The swatch mask and the hit shapes of the groups in palette mode on screen.
void RepaintSwatchMask();
// Looks 0 and 1 of the swatches of groups in palette mode on screen.
void UpdateSwatchVisibility();
// A click on a swatch (321..1184): its colour into the group's sliders and
// the character.
void ClickSwatch(int id);

// [SECTION] Preset lists (body subpages 3 and 4)

// Shows the visible rows of the current subpage's list and its scroll bar.
void LayoutPresetRows();
// Moves the preset list's thumb to a new top y while the grip is dragged.
void DragPresetThumb(int y);
// State-1 cell of row `row` of the current subpage's list, -1 for none.
int PresetRowCell(int row);

}  // namespace EditScreen
