// The 38 sliders of the editing screen: 14 body values and 24 colour
// channels. Each slider is a knob on a track with a three-digit read-out; the
// table holds the current values (its initial contents are the defaults) and
// is searched by knob id. A knob id that is not in the table does nothing.
#pragma once

#include <array>
#include <cstdint>

#include "pindle/rules/rules_limits.h"

struct SliderDef {
  int32_t value;    // current value
  int32_t maximum;  // 100 for body values, 255 for colour channels
  int32_t layer;    // hit layer the track, knob and digits are painted into
  int32_t knob;     // element id of the knob; its parent element is the track
  int32_t digits;   // element id of the hundreds digit; tens and units follow
};

using SliderSnapshot = std::array<int32_t, kSliderCount>;

namespace EditScreen {

// The table (lives for the whole run) and its defaults.
std::array<SliderDef, kSliderCount>& Sliders();
void ResetSliderTable();
// Table index of a knob, -1 when it is none.
int FindSlider(int knob);
// The current value of a knob's slider (0 for an unknown knob).
int SliderValue(int knob);

// Clamps v to 0..maximum, places the knob and updates the digits; the value
// is not applied to the character. Returns the stored value.
int SetSliderValue(int value, int knob);
// Places the knob again, shows it and the visible digits and paints the
// digit areas into the slider's layer.
void RefreshSlider(int knob);
// Value + delta, applied to the character; the new value / whether it changed.
int StepSlider(int knob, int delta);
bool SliderStepChanges(int knob, int delta);
// The value that puts the knob's left edge at screen x, applied.
int DragSlider(int knob, int x);
bool SliderDragChanges(int knob, int x);
// Hides the knob and its three digits.
void HideSlider(int knob);

bool IsSliderKnob(int id);
// By the track (the knob's parent): the slider's index / knob, -1 for none.
int SliderOfTrack(int id);
int KnobOfTrack(int id);
// By any of the three digits.
int SliderOfDigit(int id);
int KnobOfDigit(int id);
bool IsSliderDigit(int id);

void SaveSliderSnapshot(SliderSnapshot& snapshot);
bool SliderSnapshotEquals(const SliderSnapshot& snapshot);

// Travel of a knob in pixels: the track's state-1 cell width minus the knob's.
int KnobTravel(int knob);
// The sheet cell that shows a decimal digit.
int DigitCell(int digit);

}  // namespace EditScreen
