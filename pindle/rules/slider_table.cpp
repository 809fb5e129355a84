// The slider widget: value and knob position, the digit read-out, stepping
// and dragging.
#include "pindle/rules/slider_table.h"

#include <algorithm>

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/screen_graphics.h"
#include "pindle/rules/body_sliders.h"
#include "pindle/screen/ui_cell_table.h"

namespace EditScreen {
namespace {

// (default, maximum, layer, knob, first digit), in table order.
constexpr std::array<SliderDef, kSliderCount> kDefaults = {{
    {0, 100, 7, 80, 81},
    {255, 255, 3, 87, 90},    {67, 255, 3, 88, 93},     {42, 255, 3, 89, 96},
    {100, 255, 3, 102, 105},  {87, 255, 3, 103, 108},   {123, 255, 3, 104, 111},
    {100, 255, 5, 117, 120},  {87, 255, 5, 118, 123},   {123, 255, 5, 119, 126},
    {100, 255, 5, 132, 135},  {87, 255, 5, 133, 138},   {123, 255, 5, 134, 141},
    {100, 255, 5, 147, 150},  {87, 255, 5, 148, 153},   {123, 255, 5, 149, 156},
    {100, 255, 5, 162, 165},  {87, 255, 5, 163, 168},   {123, 255, 5, 164, 171},
    {50, 100, 8, 248, 249},   {50, 100, 6, 176, 177},   {50, 100, 6, 182, 183},
    {33, 100, 6, 188, 189},   {60, 100, 6, 194, 195},   {60, 100, 6, 200, 201},
    {50, 100, 7, 206, 207},   {50, 100, 7, 212, 213},   {50, 100, 7, 218, 219},
    {33, 100, 7, 224, 225},   {20, 100, 7, 230, 231},   {50, 100, 8, 236, 237},
    {50, 100, 8, 242, 243},
    {255, 255, 11, 265, 268}, {232, 255, 11, 266, 271}, {224, 255, 11, 267, 274},
    {255, 255, 11, 300, 303}, {207, 255, 11, 301, 306}, {192, 255, 11, 302, 309},
}};

// Indexed by digit. The cells do not run in digit order (4 is 146, 9 is 137), so they cannot be
// computed from the first one.
constexpr int kDigitCells[10] = {138, 139, 140, 141, 146, 145, 144, 143, 142, 137};
constexpr int kPressedKnobState = 3;

// The working copy that the whole screen shares. Sliders() hands it out writable, so a value set
// that way is not clamped until the next Store.
std::array<SliderDef, kSliderCount> g_sliders = kDefaults;

int CellWidth(int cell) {
  const int i = FindCell(cell);
  return i < 0 ? 0 : kUiCells[i].w;
}

int TrackOf(int knob) {
  const ScreenElement* e = Element(knob);
  return e ? e->parent : -1;
}

// Moves the knob to pos pixels along its track and paints the track and the
// knob into the layer; with a layer below 0 only the travel is returned.
int PlaceKnob(int layer, int knob, int pos) {
  const int travel = KnobTravel(knob);
  if (layer < 0) return travel;
  ScreenElement* k = Element(knob);
  const ScreenElement* t = Element(TrackOf(knob));
  if (!k || !t) return travel;
  // The inner max keeps the bounds in order when the knob is wider than its track; std::clamp is
  // undefined if the upper bound is below the lower.
  pos = std::clamp(pos, 0, std::max(0, travel));
  // Rebuilt from the track's position and the knob's own offset, not from the old absX, so
  // repeated calls do not drift.
  k->absX = t->absX + k->x + pos;
  k->absY = t->absY + k->y;
  const ElementRect track = GetElementRect(t->id);
  PaintElementRect(layer, t->id, track.h, track.x, track.y, track.w);
  // Painted after the track, so the knob keeps the area where the two overlap.
  PaintElementMask(layer, knob);
  Graphics().SetSpritePosition(knob, k->absX, k->absY);
  SetElementState(t->id, 0);
  // The knob is left in state 0; RefreshSlider or Apply gives it a visible state afterwards.
  SetElementState(knob, 0);
  return travel;
}

// Multiplies before dividing, as the integer quotient value / maximum would be 0 below the
// maximum. Value 50 of 100 with a travel of 121 gives 6050 / 100 = 60, rounded down.
int KnobPosition(const SliderDef& s) {
  return s.maximum > 0 ? s.value * KnobTravel(s.knob) / s.maximum : 0;
}

void SetDigitCells(const SliderDef& s) {
  const int digits[3] = {s.value / 100 % 10, s.value / 10 % 10, s.value % 10};
  for (int i = 0; i < 3; ++i) {
    const int c = DigitCell(digits[i]);
    SetElementCells(s.digits + i, c, c, c);
  }
}

// Stores a clamped value, places the knob and sets the digit cells.
int Store(SliderDef& s, int value) {
  s.value = std::clamp(value, 0, s.maximum);
  PlaceKnob(s.layer, s.knob, KnobPosition(s));
  SetDigitCells(s);
  return s.value;
}

// The common end of a step or a drag: applied, refreshed, the knob pressed.
int Apply(SliderDef& s, int value) {
  Store(s, value);
  ApplySliders(State().slot);
  RefreshSlider(s.knob);
  // Must come last, since RefreshSlider has just put the knob back into state 1.
  SetElementState(s.knob, kPressedKnobState);
  return s.value;
}

// The reverse of KnobPosition, measured from the track's left edge. With maximum 255 and travel
// 120, a pointer 60 pixels in gives 15300 / 120 = 127; placing 127 again gives pixel 59, because
// both divisions round down. No travel returns 0 and avoids dividing by zero.
int DragValue(const SliderDef& s, int x) {
  const int travel = KnobTravel(s.knob);
  const ScreenElement* t = Element(TrackOf(s.knob));
  if (travel <= 0 || !t) return 0;
  return std::clamp(s.maximum * std::clamp(x - t->absX, 0, travel) / travel, 0, s.maximum);
}

// The pointer stays valid across ResetSliderTable, which assigns into the same array.
SliderDef* Find(int knob) {
  const int i = FindSlider(knob);
  return i < 0 ? nullptr : &g_sliders[i];
}

}  // namespace

std::array<SliderDef, kSliderCount>& Sliders() { return g_sliders; }
void ResetSliderTable() { g_sliders = kDefaults; }

int FindSlider(int knob) {
  for (int i = 0; i < kSliderCount; ++i)
    if (g_sliders[i].knob == knob) return i;
  return -1;
}

int SliderValue(int knob) {
  const SliderDef* s = Find(knob);
  return s ? s->value : 0;
}

int KnobTravel(int knob) {
  const ScreenElement* k = Element(knob);
  const ScreenElement* t = Element(TrackOf(knob));
  if (!k || !t) return 0;
  return CellWidth(t->cell[0]) - CellWidth(k->cell[0]);
}

int DigitCell(int digit) { return digit >= 0 && digit <= 9 ? kDigitCells[digit] : kDigitCells[0]; }

// Changes the value, knob position and digit cells only: the character is not written, and the
// knob stays in state 0 until RefreshSlider.
int SetSliderValue(int value, int knob) {
  SliderDef* s = Find(knob);
  return s ? Store(*s, value) : 0;
}

void RefreshSlider(int knob) {
  SliderDef* s = Find(knob);
  if (!s) return;
  // Storing the slider's own value clamps it again and moves the knob, which matters after a write
  // through Sliders().
  Store(*s, s->value);
  SetElementState(knob, 1);
  // A leading zero is hidden: the hundreds when 0, then the tens when 0 too.
  const bool hundreds = s->value / 100 % 10 != 0;
  // A shown hundreds digit forces the tens on: 105 keeps its middle zero, 50 shows two digits and
  // 0 only the last.
  const bool tens = hundreds || s->value / 10 % 10 != 0;
  SetElementState(s->digits, hundreds ? 1 : 0);
  SetElementState(s->digits + 1, tens ? 1 : 0);
  SetElementState(s->digits + 2, 1);
  for (int i = 0; i < 3; ++i) {
    const ElementRect r = GetElementRect(s->digits + i);
    PaintElementRect(s->layer, s->digits + i, r.h, r.x, r.y, r.w);
  }
}

int StepSlider(int knob, int delta) {
  SliderDef* s = Find(knob);
  return s ? Apply(*s, s->value + delta) : 0;
}

// Not a mere query: it carries out the step and applies it to the character. At the maximum a step
// up is clamped back, so the answer is false.
bool SliderStepChanges(int knob, int delta) {
  const int before = SliderValue(knob);
  return Find(knob) && StepSlider(knob, delta) != before;
}

int DragSlider(int knob, int x) {
  SliderDef* s = Find(knob);
  return s ? Apply(*s, DragValue(*s, x)) : 0;
}

bool SliderDragChanges(int knob, int x) {
  const int before = SliderValue(knob);
  return Find(knob) && DragSlider(knob, x) != before;
}

// Leaves the value and the hit layer as they are; only the element states change.
void HideSlider(int knob) {
  const SliderDef* s = Find(knob);
  if (!s) return;
  SetElementState(knob, 0);
  for (int i = 0; i < 3; ++i) SetElementState(s->digits + i, 0);
}

bool IsSliderKnob(int id) { return FindSlider(id) >= 0; }

int SliderOfTrack(int id) {
  // TrackOf gives -1 for a knob without an element, so without this check an id of -1 could match
  // such a slider.
  if (id < 0) return -1;
  for (int i = 0; i < kSliderCount; ++i)
    if (TrackOf(g_sliders[i].knob) == id) return i;
  return -1;
}

int KnobOfTrack(int id) {
  const int i = SliderOfTrack(id);
  return i < 0 ? -1 : g_sliders[i].knob;
}

// The three digit ids are consecutive: a first digit of 90 covers 90, 91 and 92.
int SliderOfDigit(int id) {
  for (int i = 0; i < kSliderCount; ++i)
    if (id >= g_sliders[i].digits && id < g_sliders[i].digits + 3) return i;
  return -1;
}

int KnobOfDigit(int id) {
  const int i = SliderOfDigit(id);
  return i < 0 ? -1 : g_sliders[i].knob;
}

bool IsSliderDigit(int id) { return SliderOfDigit(id) >= 0; }

// Values are stored by table position, so a snapshot relies on the table keeping its order.
void SaveSliderSnapshot(SliderSnapshot& snapshot) {
  for (int i = 0; i < kSliderCount; ++i) snapshot[i] = g_sliders[i].value;
}

bool SliderSnapshotEquals(const SliderSnapshot& snapshot) {
  for (int i = 0; i < kSliderCount; ++i)
    if (snapshot[i] != g_sliders[i].value) return false;
  return true;
}

}  // namespace EditScreen
