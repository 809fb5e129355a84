// The element table of the editing screen: every button, panel, tab, track,
// knob, digit and thumbnail cell is one record, drawn by the engine sprite whose
// number is its id. Positions are relative to the parent element; a parent
// always has a lower id than its children.
#pragma once

#include <array>
#include <cstdint>

#include "editors/edit_screen/screen_limits.h"

// One element: twelve signed 32-bit integers (48 bytes), in this order.
struct ScreenElement {
  int32_t x, y;         // relative to the parent (absolute when parent is -1)
  int32_t absX, absY;   // computed at start-up; -1 in the initial table
  int32_t state;        // 0 hidden, 1 normal, 2 hover, 3 pressed or selected, 4 fourth look
  int32_t id;           // 0..319; 320 only in the closing sentinel
  int32_t parent;       // id of the parent, or -1
  int32_t initialCell;  // cell the sprite is created with; -1 creates it hidden
  int32_t cell[4];      // cell of states 1..4, -1 for none
};
static_assert(sizeof(ScreenElement) == 48);
