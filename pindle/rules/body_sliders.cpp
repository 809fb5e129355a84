// Slider values to the character and back, presets, special files, resets,
// colour copies and the new-character defaults.
#include "pindle/rules/body_sliders.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/part_list.h"
#include "editors/wearing/part_selection.h"
#include "engine/character/body_shape.h"
#include "engine/character/character_slots.h"
#include "engine/character/new_character_colours.h"
#include "engine/character/part_slots.h"
#include "engine/package/data_file.h"
#include "pindle/rules/colour_groups.h"
#include "pindle/rules/slider_table.h"

namespace EditScreen {
namespace {

constexpr int kSpecialScalesFlag = 1;
constexpr int kSecondMeshGroup = 60;  // the view loads its models alternately from mesh slots 0 and 60
constexpr int kBodyValueKnob = 80;
constexpr int kResetAllButton = 277;

// Knobs of the body sliders 0..15 (-1 for those without a knob on this screen).
constexpr int kBodySliderKnobs[16] = {176, 248, 182, 188, 194, 200, -1, 206, 212, 218, 224, 230, 236, -1, 242, -1};
// Colour types of colour groups 0..5 in the body-shape services.
constexpr int kColourTypes[6] = {3, 5, 8, 9, 10, 11};
constexpr int kSkinColourType = 0;

// Float of a record scaled to a slider, truncated toward zero in single
// precision and clamped; a damaged value (NaN) reads as 0.
int FloatToSlider(float f, float scale, int maximum) {
  const float v = f * scale;
  if (!(v > 0.0f)) return 0;
  if (v >= static_cast<float>(maximum)) return maximum;
  return static_cast<int>(v);
}

// The body value is stored as value / 100, which single precision cannot
// hold exactly: truncating the product would read 53 back as 52, so every
// open would shift the slider. It is rounded to the nearest value instead.
int BodyValueFromRecord(float f) {
  const float v = f * 100.0f;
  if (!(v > 0.0f)) return 0;
  if (v >= 100.0f) return 100;
  return static_cast<int>(v + 0.5f);
}

int Knob(int bodySlider) { return kBodySliderKnobs[bodySlider]; }
int Clamp100(int v) { return std::clamp(v, 0, 100); }

void SetBodyValue(int slot, int v) {
  if (CharacterRecord* r = GetCharacterSlot(slot)) r->SetFloatAt(chr::kBoneMorphWeight, static_cast<float>(Clamp100(v)) / 100.0f);
}

void SetFactor(double BodyShapeFactors::*factor, double value) {
  BodyShapeFactors f = GetBodyShapeFactors();
  f.*factor = value;
  SetBodyShapeFactors(f);
}

void ApplyFrameScalesToModels(int slot) {
  ApplyFrameScales(slot, 0);
  ApplyFrameScales(slot, kSecondMeshGroup);
}

// The body knobs set from the record, without applying.
void LoadBodyKnobs(int slot) {
  for (int n : {1, 14, 0, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12})
    SetSliderValue(Clamp100(::GetSliderValue(slot, n)), Knob(n));
  const CharacterRecord* r = GetCharacterSlot(slot);
  SetSliderValue(r ? BodyValueFromRecord(r->FloatAt(chr::kBoneMorphWeight)) : 0, kBodyValueKnob);
}

void SetAndRefresh(int knob, int value) {
  SetSliderValue(value, knob);
  RefreshSlider(knob);
}

// One reset; apply says whether ApplySliders ends it.
void ResetValue(int n, int slot, bool apply) {
  switch (n) {
    case 0: SetBodyShape00(slot, 50); SetAndRefresh(Knob(0), 50); break;
    case 1:
      SetFactor(&BodyShapeFactors::height, 1.0);
      ::SetSliderValue(slot, 1, 50);
      SetAndRefresh(Knob(1), 50);
      break;
    case 2: SetBodyShape02(slot, 50); SetAndRefresh(Knob(2), 50); break;
    case 3:
      SetFactor(&BodyShapeFactors::neck, 0.00989);
      ::SetSliderValue(slot, 3, 33);
      SetAndRefresh(Knob(3), 33);
      break;
    case 4: SetBodyShape04(slot, 60); SetAndRefresh(Knob(4), 60); break;
    case 5: SetBodyShape05(slot, 60); SetAndRefresh(Knob(5), 60); break;
    case 6: SetBodyValue(slot, 0); SetAndRefresh(kBodyValueKnob, 0); break;
    case 7: SetBodyShape07(slot, 50); SetAndRefresh(Knob(7), 50); break;
    case 8: SetBodyShape08(slot, 50); SetAndRefresh(Knob(8), 50); break;
    case 9: SetBodyShape09(slot, 50); SetAndRefresh(Knob(9), 50); break;
    case 10: SetBodyShape10(slot, 33); SetAndRefresh(Knob(10), 33); break;
    case 11: SetBodyShape11(slot, 20); SetAndRefresh(Knob(11), 20); break;
    case 12: SetBodyShape12(slot, 50); SetAndRefresh(Knob(12), 50); break;
    case 13:
      SetFactor(&BodyShapeFactors::width, 1.0);
      ::SetSliderValue(slot, 14, 50);
      SetAndRefresh(Knob(14), 50);
      break;
    case 14: {
      SetPartColor(slot, kSkinColourType, 255, 232, 224);
      const int v[3] = {255, 232, 224};
      for (int i = 0; i < 3; ++i) SetAndRefresh(ColourGroupKnob(6, i), v[i]);
      break;
    }
    case 15: {
      SetSkinTone(slot, 255, 207, 192);
      const int v[3] = {255, 207, 192};
      for (int i = 0; i < 3; ++i) SetAndRefresh(ColourGroupKnob(7, i), v[i]);
      break;
    }
    default: return;
  }
  if (apply) ApplySliders(slot);
}

// Sets a group's three knobs and its colour in the record.
void SetGroupColour(int slot, int group, const int rgb[3]) {
  for (int i = 0; i < 3; ++i) SetSliderValue(rgb[i], ColourGroupKnob(group, i));
  SetPartColor(slot, kColourTypes[group], rgb[0], rgb[1], rgb[2]);
}

void ReadGroup(int group, int rgb[3]) {
  for (int i = 0; i < 3; ++i) rgb[i] = std::clamp(SliderValue(ColourGroupKnob(group, i)), 0, 255);
}

constexpr int kPresets[kBodyPresetCount][kBodyPresetValues] = {
    {60, 60, 50, 35, 56, 30, 70, 65, 55, 50, 40, 25, 55, 80},
    {50, 25, 43, 34, 52, 15, 30, 15, 35, 15, 15, 15, 0, 25},
    {35, 25, 50, 25, 29, 30, 0, 25, 55, 26, 0, 25, 50, 60},
    {0, 0, 100, 25, 67, 28, 0, 0, 100, 100, 0, 50, 0, 87},
    {50, 50, 30, 33, 35, 30, 0, 15, 40, 10, 10, 0, 20, 15},
    {45, 40, 50, 33, 65, 70, 85, 40, 65, 90, 40, 60, 45, 85},
    {80, 80, 50, 35, 66, 28, 85, 50, 80, 40, 0, 30, 85, 70},
    {100, 50, 50, 35, 30, 100, 100, 100, 70, 80, 45, 80, 100, 100},
};

// State-1 cells of the special rows and their files.
struct SpecialRow {
  int cell;
  const char* path;
};
constexpr SpecialRow kSpecialRows[] = {
    {260, "data/database/fs_FrameScale_Special01.dat"}, {266, "data/database/fs_FrameScale_Special03.dat"},
    {269, "data/database/fs_FrameScale_Special04.dat"}, {272, "data/database/fs_FrameScale_Special05.dat"},
    {275, "data/database/fs_FrameScale_Special06.dat"}, {278, "data/database/fs_FrameScale_Special07.dat"},
};
constexpr int kFirstPresetCell = 236;

}  // namespace

void ApplySliders(int slot) {
  CharacterRecord* r = GetCharacterSlot(slot);
  if (!r) return;
  if (GetCharacterFlagByte(slot) == 0) {
    // The shape services share their factors: the height, width and neck
    // factors are set first, so that the size and the head are computed from
    // this character's values and not from those the previous one left. One
    // application then settles every scale, and an opened character shows
    // (and saves) the body its file holds.
    SetBodyValue(slot, SliderValue(kBodyValueKnob));
    // The sliders without a knob keep what the record holds.
    int values[16];
    for (int n = 0; n < 16; ++n) values[n] = Knob(n) >= 0 ? SliderValue(Knob(n)) : ::GetSliderValue(slot, n);
    SetBodyShapes(slot, values);
  }
  for (int g = 0; g < 6; ++g) {
    int rgb[3];
    ReadGroup(g, rgb);
    SetPartColor(slot, kColourTypes[g], rgb[0], rgb[1], rgb[2]);
  }
  int skin[3];
  for (int i = 0; i < 3; ++i) skin[i] = std::clamp(SliderValue(ColourGroupKnob(6, i)), 1, 254);
  SetPartColor(slot, kSkinColourType, skin[0], skin[1], skin[2]);
  SetSkinTone(slot, SliderValue(ColourGroupKnob(7, 0)), SliderValue(ColourGroupKnob(7, 1)),
                SliderValue(ColourGroupKnob(7, 2)));
  ApplyFrameScalesToModels(slot);
}

void LoadSliders(int slot) {
  const CharacterRecord* r = GetCharacterSlot(slot);
  if (!r) return;
  // Placing a knob hides it until it is refreshed; the sliders on screen are
  // refreshed at the end, so that a loaded character shows every thumb at once.
  std::vector<int> shown;
  for (const SliderDef& s : Sliders())
    if (const ScreenElement* e = Element(s.knob); e && e->state != 0) shown.push_back(s.knob);
  LoadBodyKnobs(slot);
  for (int g = 0; g < 7; ++g) {
    const size_t off = g < 6 ? 0 : chr::kSkinColour;
    for (int i = 0; i < 3; ++i) {
      int v = 0;
      if (g < 6) {
        int rgb[3];
        GetPartColor(slot, kColourTypes[g], &rgb[0], &rgb[1], &rgb[2]);
        v = rgb[i];
      } else {
        v = FloatToSlider(r->FloatAt(off + static_cast<size_t>(i) * 4), 255.0f, 255);
      }
      SetSliderValue(v, ColourGroupKnob(g, i));
    }
  }
  for (int i = 0; i < 3; ++i) SetSliderValue(255 - r->ByteAt(chr::kSkinToneBytes + i), ColourGroupKnob(7, i));
  ApplySliders(slot);
  for (int knob : shown) RefreshSlider(knob);
}

void ApplyBodyPreset(int preset) {
  if (preset < 0 || preset >= kBodyPresetCount) return;
  const int slot = State().slot;
  const int* v = kPresets[preset];
  SetBodyShape01(slot, v[1]);
  SetBodyShape03(slot, v[3]);
  SetBodyShape14(slot, v[13]);
  SetBodyShape00(slot, v[0]);
  SetBodyShape02(slot, v[2]);
  SetBodyShape04(slot, v[4]);
  SetBodyShape05(slot, v[5]);
  SetBodyValue(slot, v[6]);
  SetBodyShape07(slot, v[7]);
  SetBodyShape08(slot, v[8]);
  SetBodyShape09(slot, v[9]);
  SetBodyShape10(slot, v[10]);
  SetBodyShape11(slot, v[11]);
  SetBodyShape12(slot, v[12]);
  ApplyFrameScalesToModels(slot);
  LoadBodyKnobs(slot);
}

void ApplyPresetRow(int slot, int rowElement) {
  const ScreenElement* e = Element(rowElement);
  if (!e || rowElement < kFirstPresetRow || rowElement >= kFirstPresetRow + kPresetRowElements) return;
  const int cell = e->cell[0];
  if (cell >= kFirstPresetCell && cell < kFirstPresetCell + 3 * kBodyPresetCount && (cell - kFirstPresetCell) % 3 == 0) {
    ApplyBodyPreset((cell - kFirstPresetCell) / 3);
    ApplyFrameScalesToModels(slot);
    return;
  }
  for (const SpecialRow& row : kSpecialRows) {
    if (row.cell != cell) continue;
    // The body sliders stop applying only once a file's scales are in place.
    if (LoadFrameScaleFile(slot, row.path)) SetCharacterFlagByte(slot, kSpecialScalesFlag);
    ApplyFrameScalesToModels(slot);
    return;
  }
}

void ResetBodyValue(int n, int slot) { ResetValue(n, slot, true); }

void ResetAllBodyValues(int slot) {
  SetElementState(kResetAllButton, 2);
  for (int n : {1, 3, 13, 0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}) ResetValue(n, slot, true);
}

void ResetSubpageValues() {
  SetElementState(kResetAllButton, 2);
  const int slot = State().slot;
  switch (State().bodySubpage) {
    case 0: for (int n : {0, 2, 3, 4, 5}) ResetValue(n, slot, true); break;
    case 1: for (int n : {6, 7, 8, 9, 10, 11}) ResetValue(n, slot, true); break;
    case 2: for (int n : {1, 12, 13}) ResetValue(n, slot, true); break;
    case 3:
    case 4:
      ResetFrameScales(slot);
      ResetAllBodyValues(slot);
      break;
    case 5: for (int n : {14, 15}) ResetValue(n, slot, false); break;
    default: break;
  }
}

bool CopyFaceColourToHair() {
  SliderSnapshot before;
  SaveSliderSnapshot(before);
  const int slot = State().slot;
  int rgb[3];
  ReadGroup(1, rgb);
  SetPartColor(slot, kColourTypes[1], rgb[0], rgb[1], rgb[2]);
  for (int g = 2; g <= 5; ++g) SetGroupColour(slot, g, rgb);
  return !SliderSnapshotEquals(before);
}

bool CopyFirstHairColour() {
  SliderSnapshot before;
  SaveSliderSnapshot(before);
  const int slot = State().slot;
  int rgb[3];
  ReadGroup(2, rgb);
  for (int g = 3; g <= 5; ++g) SetGroupColour(slot, g, rgb);
  for (int g = 3; g <= 5; ++g) RefreshColourGroup(g);
  return !SliderSnapshotEquals(before);
}

void ResetCharacter() {
  EditScreenState& s = State();
  const int slot = s.slot;
  CharacterRecord* r = GetCharacterSlot(slot);
  if (!r) return;
  SetCharacterDbNumber(slot, 0);
  RebuildFacePartLists(slot);

  r->SetFloatAt(chr::kBoneMorphWeight, 0.0f);
  constexpr int kDefaults[16] = {50, 50, 50, 33, 60, 60, -1, 50, 50, 50, 33, -1, 50, 50, 50, 50};
  for (int n = 0; n < 16; ++n)
    if (kDefaults[n] >= 0) ::SetSliderValue(slot, n, kDefaults[n]);
  SetBodyShape11(slot, 20);
  const double oldWidth = GetBodyShapeFactors().width;
  SetBodyShapeFactors({1.0, 1.0, 1.0, 0.00989});
  SetFrameScale(slot, 0, oldWidth, 1.0, oldWidth);
  SetFrameScaleZ(slot, 1, 0.9999f);
  SetFrameScale(slot, 2, 1.01, 1.01, 1.01);
  SetFrameScale(slot, 3, 1.0, 1.00989, 1.0);
  SetFrameScale(slot, 4, 1.1, 1.01, 1.01);
  SetFrameScale(slot, 6, 1.0, 1.0, 1.0);
  SetFrameScale(slot, 7, 1.0, 1.0, 1.0);
  for (int e = 8; e <= 13; ++e) SetFrameScaleX(slot, e, 1.0089f);
  SetFrameScale(slot, 14, 1.05, 1.05, 1.05);
  SetFrameScale(slot, 15, 1.05, 1.05, 1.05);
  SetFrameScale(slot, 16, 1.0, 1.0, 1.0);
  using chr::kNewEyeColour, chr::kNewHairColour, chr::kNewSkinColour;
  SetPartColor(slot, kColourTypes[0], kNewEyeColour.r, kNewEyeColour.g, kNewEyeColour.b);
  for (int g = 1; g < 6; ++g) SetPartColor(slot, kColourTypes[g], kNewHairColour.r, kNewHairColour.g, kNewHairColour.b);
  SetPartColor(slot, kSkinColourType, kNewSkinColour.r, kNewSkinColour.g, kNewSkinColour.b);
  for (size_t i = 0; i < 3; ++i) r->SetByteAt(chr::kSkinToneBytes + i, chr::kNewSkinTone[i]);

  LoadSliders(slot);

  for (int c : kFaceCategories) {
    const PartList& list = s.lists[c];
    int32_t part = GetDefaultPartEntry(list, 0).part;
    // The ahoge has no default: it stays empty.
    if (part == kNoListPart && c != kAhogeCategory) part = GetPartListEntry(list, 0).part;
    SetSlotPart(slot, c, 0, part);
  }
  if (!CheckDatabase(slot)) ShowDatabaseWarning();
}

}  // namespace EditScreen

bool LoadFrameScaleFile(int slot, const char* path) {
  if (!GetCharacterSlot(slot)) return false;
  char* data = nullptr;
  uint32_t size = 0;
  if (LoadDataFile(path, &data, &size) != S_OK || !data) return false;
  // A file too short for a whole table is refused rather than read past its end.
  const bool whole = size >= static_cast<uint32_t>(kFrameScaleFileMinBytes);
  if (whole) SetFrameScaleTable(slot, data + kFrameScaleFileOffset);
  FreeDataFile(&data);
  return whole;
}
