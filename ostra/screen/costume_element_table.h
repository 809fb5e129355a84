// The element table of the costume editor's screen: 327 elements (ids
// 0..326) in id order and the closing record 327. Positions are relative to
// the parent; a parent always has a lower id.
#pragma once

#include <array>

#include "editors/edit_screen/screen_element.h"
#include "ostra/screen/costume_screen_limits.h"

using CostumeElementTable = std::array<ScreenElement, kCostumeElementRecords>;
static_assert(sizeof(CostumeElementTable) == 15744);

// The initial table (every state 0, absolute positions -1).
const CostumeElementTable& InitialCostumeElementTable();

// [SECTION] Wear palettes

// The grip (root) element of palette p (0..7) and its slot count in the
// element table (the most it can show).
int PaletteRoot(int palette);
int PaletteSlotCapacity(int palette);
// The first wear slot of palette p.
int PaletteFirstSlot(int palette);
// The default placement of palette p: X 0, Y as the palettes stand top to
// bottom at the left edge, Z the palette number.
int DefaultPaletteY(int palette);
