// The one blend encoding of the dance rows, the default-interpolation bar and
// the dance item property dialog.
#include "korvel/timeline/items/dance_blend_encoding.h"

#include <gtest/gtest.h>

#include "korvel/timeline/items/dance_blend_defaults.h"

namespace korvel::timeline {
namespace {

// Each list choice is turned into its stored value, packed into the byte and read back, so a pair
// of choices sharing one encoding would fail on the way back.
TEST(DanceBlendEncoding, EveryListChoiceSurvivesTheTripThroughTheBlendByte) {
  for (int kind = 0; kind < kBlendKindChoices; ++kind) {
    for (int axis = 0; axis < kBlendAxisChoices; ++axis) {
      // Both states of bit 3 are tried, since a WithBlend that forced the bit either way would
      // pass with only one.
      for (uint8_t bit3 : {uint8_t{0}, uint8_t{0x08}}) {
        const uint8_t byte = WithBlend(bit3, BlendKindFromChoice(kind), BlendAxisFromChoice(axis));
        EXPECT_EQ(byte & 0x08, bit3) << "bit 3 is left alone";
        EXPECT_EQ(BlendKindChoice(BlendKindOf(byte)), kind) << kind << " " << axis;
        EXPECT_EQ(BlendAxisChoice(BlendAxisOf(byte)), axis) << kind << " " << axis;
      }
    }
  }
  for (int grip = 0; grip < kGripChoices; ++grip) EXPECT_EQ(GripChoice(GripFromChoice(grip)), grip);
}

TEST(DanceBlendEncoding, TheListsMapToTheStoredValuesTheRowsPlayBy) {
  const int kinds[] = {1, 2, 3, 4, 0, 6};
  const int feet[] = {1, 2, 0, 1, 2, 0};
  // The last three axis choices reuse the foot values 1, 2, 0 of the first three; only bit 2 tells
  // them apart. For i = 3 the upper four bits hold 4, the lower two hold 1 and bit 2 is clear.
  for (int i = 0; i < 6; ++i) {
    const uint8_t style = DanceBlendStyle(i, i);
    EXPECT_EQ(style >> 4, kinds[i]) << i;
    EXPECT_EQ(style & 0x03, feet[i]) << i;
    EXPECT_EQ((style & 0x04) != 0, i < 3) << i;
  }
  const int grips[] = {1, 2, 3, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GripFromChoice(i), grips[i]);
}

TEST(DanceBlendEncoding, LengthsBeyondSixteenBitsAreClampedNotSpilled) {
  int forward = 0, backward = 0;
  // 70000 needs 17 bits: cut to 16 it would read 4464, and the carry would alter the neighbouring
  // length.
  UnpackBlendLengths(PackBlendLengths(70000, 60), &forward, &backward);
  EXPECT_EQ(forward, 0xFFFF);
  EXPECT_EQ(backward, 60);
  UnpackBlendLengths(PackBlendLengths(-4, 3996), &forward, &backward);
  EXPECT_EQ(forward, 0);
  EXPECT_EQ(backward, 3996);
}

}  // namespace
}  // namespace korvel::timeline
