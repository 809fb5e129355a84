#pragma once
// The one encoding of a dance item's blend between the lists that offer it
// and the item's blend byte (DragItem::m_BlendStyle): bits 0-1 the foot the
// blend keeps in place (0 hip, 1 left, 2 right), bit 2 the axis fully fixed,
// bit 3 left as it is, bits 4-7 the blend kind (0..4, 6 none). The dance rows
// (new items take the toolbar's defaults), the default-interpolation bar and
// the dance item property dialog all go through these functions.
//
// The lists, in their order:
//   kind  0 standard, 1 even, 2 fast start, 3 slow start, 4 middle fast, 5 none
//   axis  0 left foot fixed, 1 right foot fixed, 2 hip fixed, 3 left foot,
//         4 right foot, 5 hip
//   grip  0 TYPE1, 1 TYPE2, 2 TYPE3, 3 normal
#include <cstdint>

namespace korvel::timeline {

inline constexpr int kBlendKindChoices = 6;
inline constexpr int kBlendAxisChoices = 6;
inline constexpr int kGripChoices = 4;
// The stored kind of "none" (no blend at that junction).
inline constexpr int kBlendKindNone = 6;

// A list index to its stored value and back. Indices outside the list are
// taken as the first entry; stored values the lists cannot show come back as
// the nearest list entry the inverse formula gives, clamped into the list.
int BlendKindFromChoice(int choice);   // 0..5 -> 1, 2, 3, 4, 0, 6
int BlendKindChoice(int kind);         // 1..4 -> 0..3, 0 -> 4, 6 -> 5
int BlendAxisFromChoice(int choice);   // 0..5 -> 1, 2, 0, 4, 5, 3
int BlendAxisChoice(int axis);         // the inverse
int GripFromChoice(int choice);        // 0..3 -> 1, 2, 3, 0
int GripChoice(int grip);              // the inverse

// The axis value of a blend byte: its foot, + 3 when the axis is not fixed.
int BlendAxisOf(uint8_t blendByte);
int BlendKindOf(uint8_t blendByte);
// The byte with kind and axis (stored values) written in; bit 3 kept.
uint8_t WithBlend(uint8_t blendByte, int kind, int axis);

// The blend byte a new dance item takes from the lists' choices.
inline uint8_t DanceBlendStyle(int kindChoice, int axisChoice) {
  return WithBlend(0, BlendKindFromChoice(kindChoice), BlendAxisFromChoice(axisChoice));
}

}  // namespace korvel::timeline
