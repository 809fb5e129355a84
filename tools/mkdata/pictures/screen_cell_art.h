#pragma once
// Draws one cell of the character editor's screen sheets, from its entry in
// the screen's cell table (pindle/screen/ui_cell_table.h).
#include <QPainter>

#include "pindle/screen/ui_cell_table.h"

namespace mkdata::screenart {

// Draws the cell into its rectangle of the sheet (the painter is the sheet's).
void DrawCell(QPainter& painter, const UiCellDef& cell);

}  // namespace mkdata::screenart
