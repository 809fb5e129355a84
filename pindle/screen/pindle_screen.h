// What the character editor's screen adds to the editing-screen machinery of
// editors/edit_screen: its description with the initial element table, and
// the colour swatches of its eight colour groups.
#pragma once

#include <array>

#include "editors/edit_screen/screen_description.h"
#include "editors/edit_screen/screen_element.h"

using ElementTable = std::array<ScreenElement, kElementTableRecords>;
static_assert(sizeof(ElementTable) == 15408);

// The program's initial table: elements 0..319 in id order and the sentinel.
const ElementTable& InitialElementTable();

// The character editor's screen, for EditScreen::Init.
const ScreenDescription& PindleScreenDescription();

namespace EditScreen {

// [SECTION] Swatches

void BuildSwatches();
int SwatchX(int group, int column);
int SwatchY(int group, int row);
int SwatchSpriteId(int look, int column, int row, int group);

}  // namespace EditScreen
