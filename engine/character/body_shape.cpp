/*
 * Turns body sliders into bone scales in a character's record, hands those scales to a mesh
 * handler, and reads and writes the record's colours. A slider runs through one formula, which
 * writes frame-scale entries, changes the shared factors, or does both, and then stores its value.
 * The factors are common to all slots and feed later formulas, so the order of slider calls
 * matters; SetBodyShapes applies a whole set in a working order. Scales reach a mesh only when
 * ApplyFrameScales is called.
 */
#include "engine/character/body_shape.h"

#include <algorithm>
#include <cstring>

#include "engine/character/character_slots.h"
#include "engine/limits.h"

namespace {

using namespace chr;

// One set for all slots. Factors left by sliders of one character also enter the next formula run
// for another, unless they are reset or set in between.
BodyShapeFactors g_factors;
// Null until a handler is set; ApplyFrameScales then does nothing and returns 0.
MeshAttachPointHandler g_attachHandler = nullptr;

constexpr int kShapingBoneCount = 17;
// The position in this list is the entry number used by ApplySlider, for example 4 for the neck
// and 8 to 13 for the arms. Reordering the names would send the scales to other bones.
constexpr const char* kShapingBones[kShapingBoneCount] = {
    "DanceBiped_GlobalSRT",         "DanceBiped_HeadRoot",        "DanceBiped_Head",
    "DanceBiped_HeadEndRoot",       "DanceBiped_Neck",            "DanceBiped_kao_spot_Root",
    "DanceBiped_LeftShoulderRoot",  "DanceBiped_RightShoulderRoot", "DanceBiped_RightArmRoot",
    "DanceBiped_RightArm",          "DanceBiped_RightForeArm",    "DanceBiped_LeftArmRoot",
    "DanceBiped_LeftArm",           "DanceBiped_LeftForeArm",     "DanceBiped_RightHandRoot",
    "DanceBiped_LeftHandRoot",      "DanceBiped_SpineRoot"};

bool IsEntry(int entry) { return entry >= 0 && entry < static_cast<int>(kFrameScaleEntries); }

// Offset of axis a (0 x, 1 y, 2 z) of an entry.
size_t Axis(int entry, int a) { return FrameScale(static_cast<size_t>(entry)) + static_cast<size_t>(a) * 4; }

void Put(CharacterRecord* r, int entry, int a, double v) { r->SetFloatAt(Axis(entry, a), static_cast<float>(v)); }
void PutXYZ(CharacterRecord* r, int entry, double x, double y, double z) {
  Put(r, entry, 0, x);
  Put(r, entry, 1, y);
  Put(r, entry, 2, z);
}

// f(a, b) = a + b x v / 100.
double F(double a, double b, int v) { return a + b * v / 100.0; }

// Applies the formula of one slider to a slot's frame scales and the shared
// factors, then stores the value.
void ApplySlider(int slot, int index, int value) {
  CharacterRecord* r = GetCharacterSlot(slot);
  if (!r) return;
  const int v = std::clamp(value, 0, kSliderMax);
  BodyShapeFactors& k = g_factors;
  // Size as left by the last run of slider 0. The formulas below multiply it into their results,
  // so after a size change their sliders must be applied again to follow it.
  const double s = k.size;
  switch (index) {
    case 0: {
      const double e = F(0.8, 0.4, v);
      // A value of 50 gives 0.8 + 0.4 x 50 / 100 = 1.0. With width 1.2 and height 0.9, entry 0
      // becomes 1.2, 0.9, 1.2. Size is stored without width and height, so the other entries do
      // not pick those up.
      PutXYZ(r, 0, e * k.width, e * k.height, e * k.width);
      k.size = e;
      break;
    }
    // Changes the factor only. Entry 0 keeps its old height until slider 0 is applied again; the
    // same holds for width in case 14.
    case 1: k.height = F(0.8, 0.4, v); break;
    case 2: {
      const double c = F(0.8, 0.4, v);
      // The neck factor is added to y before scaling, so slider 3 shows here only when slider 2 is
      // applied after it. Value 50, neck 0.1 and size 1 give 1.0, 1.1, 1.0.
      PutXYZ(r, 3, c * s, (c + k.neck) * s, c * s);
      break;
    }
    // Runs from -0.1 at 0 to 0.233 at 100 and crosses zero near 30, so low values shorten and
    // higher ones lengthen.
    case 3: k.neck = 0.333 * v / 100.0 - 0.1; break;
    case 4:
      Put(r, 1, 2, (0.9 + 0.333 * 0.5 * v / 100.0) * s);
      // Entry 4 is shared: this slider owns its x, and slider 5 owns its y and z, so neither
      // overwrites the other.
      Put(r, 4, 0, F(0.5, 1.0, v) * s);
      break;
    case 5: {
      const double d = F(0.8, 0.35, v) * s;
      PutXYZ(r, 2, d, d, d);
      Put(r, 4, 1, d);
      Put(r, 4, 2, d);
      break;
    }
    case 7: {
      const double d = F(0.9, 0.2, v) * s;
      PutXYZ(r, 6, d, d, d);
      PutXYZ(r, 7, d, d, d);
      break;
    }
    case 8: Put(r, 16, 1, F(0.9, 0.2, v) * s); break;
    // Entry 16 is split in the same way, with y belonging to slider 8 and x and z to this one.
    case 9: {
      const double d = F(0.9, 0.2, v) * s;
      Put(r, 16, 0, d);
      Put(r, 16, 2, d);
      break;
    }
    case 10:
      // Sets x on the six arm entries and leaves y and z to slider 11. At 50 and size 1 this gives
      // 1.065, while slider 11 gives 1.15.
      for (int e = 8; e <= 13; ++e) Put(r, e, 0, F(0.9, 0.33, v) * s);
      break;
    case 11:
      for (int e = 8; e <= 13; ++e) {
        Put(r, e, 1, F(0.9, 0.5, v) * s);
        Put(r, e, 2, F(0.9, 0.5, v) * s);
      }
      break;
    case 12: {
      const double d = F(0.9, 0.3, v) * s;
      PutXYZ(r, 14, d, d, d);
      PutXYZ(r, 15, d, d, d);
      break;
    }
    case 14: k.width = F(0.8, 0.4, v); break;
    default: break;  // 13 and 15: the value is only stored
  }
  // Stores the clamped value, not the one passed in. The index is not checked here, so callers
  // must pass one from 0 to 15.
  r->SetInt32At(kSliders + static_cast<size_t>(index) * 4, v);
}

// Clamps what the record holds, so an out-of-range stored value comes back within the slider
// range. A missing slot gives 0.
void ReadSlider(int slot, int index, int* value) {
  if (!value) return;
  const CharacterRecord* r = GetCharacterSlot(slot);
  *value = r ? std::clamp<int32_t>(r->Int32At(kSliders + static_cast<size_t>(index) * 4), 0, kSliderMax) : 0;
}

// Colour offset of a colour type, or 0 for a type without a colour.
size_t ColourOffset(int type) {
  // Offset 0 doubles as "no colour", which works only while no colour lies at the start of the
  // record. Hair types 8 to 11 index consecutive blocks, so type 10 is two blocks after the first.
  switch (type) {
    case 0: return kSkinColour;
    case 3: return kEyeColour;
    case 5: return kEyebrowColour;
    case 8: case 9: case 10: case 11: return kHairColours + static_cast<size_t>(type - 8) * kColourBytes;
    default: return 0;
  }
}

int ChannelToByte(float c) {
  // Drops the fraction, so 0.5 becomes 127. The limits are tested before the cast because
  // converting a float outside the int range is undefined.
  const float v = c * 255.0f;
  if (!(v > 0.0f)) return 0;  // also NaN from a damaged file
  if (v >= 255.0f) return 255;
  return static_cast<int>(v);
}

}  // namespace

BodyShapeFactors GetBodyShapeFactors() { return g_factors; }
void ResetBodyShapeFactors() { g_factors = BodyShapeFactors{}; }
void SetBodyShapeFactors(const BodyShapeFactors& factors) { g_factors = factors; }

void SetBodyShape00(int slot, int value) { ApplySlider(slot, 0, value); }
void SetBodyShape01(int slot, int value) { ApplySlider(slot, 1, value); }
void SetBodyShape02(int slot, int value) { ApplySlider(slot, 2, value); }
void SetBodyShape03(int slot, int value) { ApplySlider(slot, 3, value); }
void SetBodyShape04(int slot, int value) { ApplySlider(slot, 4, value); }
void SetBodyShape05(int slot, int value) { ApplySlider(slot, 5, value); }
void SetBodyShape07(int slot, int value) { ApplySlider(slot, 7, value); }
void SetBodyShape08(int slot, int value) { ApplySlider(slot, 8, value); }
void SetBodyShape09(int slot, int value) { ApplySlider(slot, 9, value); }
void SetBodyShape10(int slot, int value) { ApplySlider(slot, 10, value); }
void SetBodyShape11(int slot, int value) { ApplySlider(slot, 11, value); }
void SetBodyShape12(int slot, int value) { ApplySlider(slot, 12, value); }
void SetBodyShape13(int slot, int value) { ApplySlider(slot, 13, value); }
void SetBodyShape14(int slot, int value) { ApplySlider(slot, 14, value); }
void SetBodyShape15(int slot, int value) { ApplySlider(slot, 15, value); }
void GetBodyShape00(int slot, int* value) { ReadSlider(slot, 0, value); }
void GetBodyShape01(int slot, int* value) { ReadSlider(slot, 1, value); }
void GetBodyShape02(int slot, int* value) { ReadSlider(slot, 2, value); }
void GetBodyShape03(int slot, int* value) { ReadSlider(slot, 3, value); }
void GetBodyShape04(int slot, int* value) { ReadSlider(slot, 4, value); }
void GetBodyShape05(int slot, int* value) { ReadSlider(slot, 5, value); }
void GetBodyShape07(int slot, int* value) { ReadSlider(slot, 7, value); }
void GetBodyShape08(int slot, int* value) { ReadSlider(slot, 8, value); }
void GetBodyShape09(int slot, int* value) { ReadSlider(slot, 9, value); }
void GetBodyShape10(int slot, int* value) { ReadSlider(slot, 10, value); }
void GetBodyShape11(int slot, int* value) { ReadSlider(slot, 11, value); }
void GetBodyShape12(int slot, int* value) { ReadSlider(slot, 12, value); }
void GetBodyShape13(int slot, int* value) { ReadSlider(slot, 13, value); }
void GetBodyShape14(int slot, int* value) { ReadSlider(slot, 14, value); }
void GetBodyShape15(int slot, int* value) { ReadSlider(slot, 15, value); }

void SetBodyShapes(int slot, const int values[16]) {
  if (!values) return;
  // Height, width and neck come first, then slider 0 uses height and width and sets the size, and
  // the rest use that size. In plain index order, sliders 0 and 2 would work with old factors.
  // values[6] is not read.
  for (int index : {1, 14, 3, 0, 2, 4, 5, 7, 8, 9, 10, 11, 12, 13, 15}) ApplySlider(slot, index, values[index]);
}

// Returns the stored number without clamping, unlike the GetBodyShape functions.
int32_t GetSliderValue(int slot, int index) {
  const CharacterRecord* r = GetCharacterSlot(slot);
  if (!r || index < 0 || index >= static_cast<int>(kSliderCount)) return 0;
  return r->Int32At(kSliders + static_cast<size_t>(index) * 4);
}

// Only stores the number: no clamping, and neither frame scales nor factors change. Use the
// SetBodyShape functions to reshape the body.
void SetSliderValue(int slot, int index, int32_t value) {
  CharacterRecord* r = GetCharacterSlot(slot);
  if (!r || index < 0 || index >= static_cast<int>(kSliderCount)) return;
  r->SetInt32At(kSliders + static_cast<size_t>(index) * 4, value);
}

namespace {
void SetAxis(int slot, int entry, int a, float value) {
  CharacterRecord* r = GetCharacterSlot(slot);
  if (r && IsEntry(entry)) r->SetFloatAt(Axis(entry, a), value);
}
// A missing slot or a bad entry reads as 0, not as the neutral scale 1.
float GetAxis(int slot, int entry, int a) {
  const CharacterRecord* r = GetCharacterSlot(slot);
  return (r && IsEntry(entry)) ? r->FloatAt(Axis(entry, a)) : 0.0f;
}
}  // namespace

void SetFrameScaleX(int slot, int entry, float value) { SetAxis(slot, entry, 0, value); }
void SetFrameScaleY(int slot, int entry, float value) { SetAxis(slot, entry, 1, value); }
void SetFrameScaleZ(int slot, int entry, float value) { SetAxis(slot, entry, 2, value); }

void SetFrameScale(int slot, int entry, float x, float y, float z) {
  SetAxis(slot, entry, 0, x);
  SetAxis(slot, entry, 1, y);
  SetAxis(slot, entry, 2, z);
}

void SetFrameScale(int slot, int entry, double x, double y, double z) {
  SetFrameScale(slot, entry, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

float GetFrameScaleX(int slot, int entry) { return GetAxis(slot, entry, 0); }
float GetFrameScaleY(int slot, int entry) { return GetAxis(slot, entry, 1); }
float GetFrameScaleZ(int slot, int entry) { return GetAxis(slot, entry, 2); }

void GetFrameScale(int slot, int entry, float* x, float* y, float* z) {
  if (x) *x = GetAxis(slot, entry, 0);
  if (y) *y = GetAxis(slot, entry, 1);
  if (z) *z = GetAxis(slot, entry, 2);
}

const char* GetFrameScaleBone(int slot, int entry) {
  const CharacterRecord* r = GetCharacterSlot(slot);
  if (!r || !IsEntry(entry)) return nullptr;
  return r->TextAt(FrameScale(static_cast<size_t>(entry)) + kFrameScaleBoneOffset, kFrameScaleBoneBytes);
}

void GetFrameScaleTable(int slot, void* buffer) {
  if (const CharacterRecord* r = GetCharacterSlot(slot)) r->CopyOut(kFrameScales, buffer, kFrameScaleTableBytes);
}

// The buffer must hold kFrameScaleTableBytes bytes, since the whole table is copied at once.
void SetFrameScaleTable(int slot, const void* buffer) {
  CharacterRecord* r = GetCharacterSlot(slot);
  if (!r || !buffer) return;
  r->CopyIn(kFrameScales, buffer, kFrameScaleTableBytes);
  for (size_t e = 0; e < kFrameScaleEntries; ++e) {
    // The copied bone names may lack an end mark, so each is terminated within its field before
    // anything reads it as text.
    r->TerminateTextAt(FrameScale(e) + kFrameScaleBoneOffset, kFrameScaleBoneBytes);
  }
}

// Restores the names and neutral scales of the 17 shaping entries. Further entries, the stored
// slider values and the shared factors stay as they are.
void ResetFrameScales(int slot) {
  CharacterRecord* r = GetCharacterSlot(slot);
  if (!r) return;
  for (int e = 0; e < kShapingBoneCount; ++e) {
    r->SetTextAt(FrameScale(static_cast<size_t>(e)) + kFrameScaleBoneOffset, kFrameScaleBoneBytes, kShapingBones[e]);
    PutXYZ(r, e, 1.0, 1.0, 1.0);
  }
}

void SetMeshAttachPointHandler(MeshAttachPointHandler handler) { g_attachHandler = handler; }

// Passes each shaping entry to the handler with its number, bone name and three scales. Returns
// 17, or 0 when there is no handler or no character.
int ApplyFrameScales(int slot, int meshSlot) {
  if (!g_attachHandler || !GetCharacterSlot(slot)) return 0;
  for (int e = 0; e < kShapingBoneCount; ++e) {
    g_attachHandler(meshSlot, e, GetFrameScaleBone(slot, e), GetAxis(slot, e, 0), GetAxis(slot, e, 1),
                    GetAxis(slot, e, 2));
  }
  return kShapingBoneCount;
}

void SetPartColor(int slot, int colourType, int r, int g, int b) {
  CharacterRecord* rec = GetCharacterSlot(slot);
  const size_t off = ColourOffset(colourType);
  if (!rec || off == 0) return;
  const int rgb[3] = {r, g, b};
  for (size_t i = 0; i < 3; ++i) {
    // Channels are stored as fractions of 255 after clamping: 51 becomes 0.2, and 300 becomes 1.0.
    rec->SetFloatAt(off + i * 4, static_cast<float>(std::clamp(rgb[i], 0, 255)) / 255.0f);
  }
}

void SetSkinTone(int slot, int r, int g, int b) {
  CharacterRecord* rec = GetCharacterSlot(slot);
  if (!rec) return;
  const int rgb[3] = {r, g, b};
  // Stores the complement: 200 becomes 55. Input is clamped to 1..254, so the stored byte also
  // stays in that range: 0 is stored as 254 and 255 as 1.
  for (size_t i = 0; i < 3; ++i) rec->SetByteAt(kSkinToneBytes + i, static_cast<uint8_t>(255 - std::clamp(rgb[i], 1, 254)));
}

void GetPartColor(int slot, int colourType, int* r, int* g, int* b) {
  const CharacterRecord* rec = GetCharacterSlot(slot);
  int out[3] = {0, 0, 0};
  if (rec) {
    const size_t off = ColourOffset(colourType);
    // A type without a colour yields 1, 1, 1, which differs from the 0, 0, 0 of a missing slot.
    for (size_t i = 0; i < 3; ++i) out[i] = off ? ChannelToByte(rec->FloatAt(off + i * 4)) : 1;
  }
  if (r) *r = out[0];
  if (g) *g = out[1];
  if (b) *b = out[2];
}
