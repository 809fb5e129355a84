#pragma once
// Body shape and colours of the character slots: the sixteen body sliders and
// the bone scales they write into the frame-scale table, the table itself, and
// the RGBA colours of skin, eyes, eyebrows and hair. Slot rules as in
// character_slots.h: a slot outside 0..2 reads 0 and writes nothing.
#include <cstdint>

// [SECTION] Shape factors

// The four process-wide factors that the sliders share across all slots: height
// H, width W, size S (all 1.0 at start) and neck offset N (0.0 at start). The
// sliders store into them and read them, so the order of setting matters.
struct BodyShapeFactors {
  double height = 1.0;
  double width = 1.0;
  double size = 1.0;
  double neck = 0.0;
};
BodyShapeFactors GetBodyShapeFactors();
// Puts the factors back to their start values (for a fresh editing session and tests).
void ResetBodyShapeFactors();
// Sets the four factors at once (the editor's resets give them exact values).
void SetBodyShapeFactors(const BodyShapeFactors& factors);

// [SECTION] Sliders
// Each setter clamps the value to 0..100, applies its formula and stores the
// value; each getter writes the stored value clamped to 0..100 to *value (null
// allowed). Slider 6 has neither setter nor getter.
void SetBodyShape00(int slot, int value);
void SetBodyShape01(int slot, int value);
void SetBodyShape02(int slot, int value);
void SetBodyShape03(int slot, int value);
void SetBodyShape04(int slot, int value);
void SetBodyShape05(int slot, int value);
void SetBodyShape07(int slot, int value);
void SetBodyShape08(int slot, int value);
void SetBodyShape09(int slot, int value);
void SetBodyShape10(int slot, int value);
void SetBodyShape11(int slot, int value);
void SetBodyShape12(int slot, int value);
void SetBodyShape13(int slot, int value);
void SetBodyShape14(int slot, int value);
void SetBodyShape15(int slot, int value);
void GetBodyShape00(int slot, int* value);
void GetBodyShape01(int slot, int* value);
void GetBodyShape02(int slot, int* value);
void GetBodyShape03(int slot, int* value);
void GetBodyShape04(int slot, int* value);
void GetBodyShape05(int slot, int* value);
void GetBodyShape07(int slot, int* value);
void GetBodyShape08(int slot, int* value);
void GetBodyShape09(int slot, int* value);
void GetBodyShape10(int slot, int* value);
void GetBodyShape11(int slot, int* value);
void GetBodyShape12(int slot, int* value);
void GetBodyShape13(int slot, int* value);
void GetBodyShape14(int slot, int* value);
void GetBodyShape15(int slot, int* value);

// Sets sliders 0..15 from values[0..15] (values[6] unused: slider 6 has no
// setter) in the order their shared factors need: height, width and neck
// first, then the size the others scale with, then the rest. One pass settles
// every scale; the character editor applies its sliders so, and a character
// it saves carries these scales.
void SetBodyShapes(int slot, const int values[16]);

// Raw access to stored slider `index` (0..15), without clamping or formula;
// the getter returns 0 for a bad slot or index.
int32_t GetSliderValue(int slot, int index);
void SetSliderValue(int slot, int index, int32_t value);

// [SECTION] Frame-scale table (48 entries: x, y, z factors and a bone name)
void SetFrameScaleX(int slot, int entry, float value);
void SetFrameScaleY(int slot, int entry, float value);
void SetFrameScaleZ(int slot, int entry, float value);
void SetFrameScale(int slot, int entry, float x, float y, float z);
void SetFrameScale(int slot, int entry, double x, double y, double z);
float GetFrameScaleX(int slot, int entry);
float GetFrameScaleY(int slot, int entry);
float GetFrameScaleZ(int slot, int entry);
// Writes the three factors of an entry (each out pointer may be null; 0 for a
// bad slot or entry).
void GetFrameScale(int slot, int entry, float* x, float* y, float* z);
// The bone name of an entry (zero-terminated), or null for a bad slot or entry.
const char* GetFrameScaleBone(int slot, int entry);
// Copy the whole 6,720-byte table out of or into the slot; bone names copied
// in are forced to end in a zero.
void GetFrameScaleTable(int slot, void* buffer);
void SetFrameScaleTable(int slot, const void* buffer);
// Names entries 0..16 after the shaping bones and sets their factors to 1.
void ResetFrameScales(int slot);

// Hands entries 0..16 (bone name and factors) to the character model in a mesh
// slot through the handler the model code registers; returns the number of
// entries handed over (0 without a handler or for a bad slot).
using MeshAttachPointHandler = void (*)(int meshSlot, int entry, const char* bone, float x,
                                        float y, float z);
void SetMeshAttachPointHandler(MeshAttachPointHandler handler);
int ApplyFrameScales(int slot, int meshSlot);

// [SECTION] Colours
// Colour types: 0 skin, 3 eyes, 5 eyebrows, 8..11 hair colours 1..4.

// Stores r, g, b (each clamped to 0..255) divided by 255; alpha is untouched;
// other types are ignored.
void SetPartColor(int slot, int colourType, int r, int g, int b);
// Stores the second skin colour (the skin's toon shade) as the record's tone
// bytes: each channel clamped to 1..254 and kept as 255 - channel, so that a
// character with a body never reads as a record without one (tone 0, 0, 0).
void SetSkinTone(int slot, int r, int g, int b);
// Writes each channel x 255, truncated and clamped to 0..255; 1, 1, 1 for other
// types and 0, 0, 0 for a bad slot. Each out pointer may be null.
void GetPartColor(int slot, int colourType, int* r, int* g, int* b);
