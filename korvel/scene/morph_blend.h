// The mouth movement of lip-sync: per character a morph blend whose amount
// the preview frame reads as the weight of the mouth morph. While a lip clip
// plays, the amount follows the loudness of the voice (or the music) around
// the lip clock; after the clip it dies away.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvel {

struct MorphBlend {
  double amount = 0.0;  // computed each frame
  double base = 0.0;    // mouth size of the playing lip clip, 0..1
  int32_t mode = 0;     // non-zero: the clip's mouth size is fixed (no waveform)
  int32_t active = 0;
  // The clip's mouth shape, 0..5 ("a", "i", "u", "e", "o", closed), and the
  // one before it: the mouth opens from closed towards this shape.
  int32_t shape = 0;
  int32_t previousShape = 0;
};

// Fills the character's block with a base amount and mode; the amount keeps
// its value.
void SetCharacterMorphBlend(int character, double base, int32_t mode);
// The mouth shape of a lip clip that starts: the current shape becomes the
// previous one.
void SetCharacterMouthShape(int character, int32_t shape);
void SetCharacterMorphBlendActive(int character, int32_t flag);
int32_t IsCharacterMorphBlendActive(int character);
double GetCharacterMorphBlendAmount(int character);
// The whole block (a default block for a character outside 0..2).
MorphBlend GetCharacterMorphBlendBlock(int character);
void SetCharacterMorphBlendAmount(int character, double amount);

// The loudness gain of the waveform (1.0 at start).
void SetMorphBlendGain(double gain);
double GetMorphBlendGain();

// One frame of the character's mouth at lip-clock time t seconds. An inactive
// block dies away (the base once times 0.9, then 0); an active one with a
// fixed mouth size, or without a waveform, holds the base; otherwise the
// amount is the scaled average loudness of the window of points around t.
void UpdateCharacterMorphBlend(int character, double t);

// All three blocks and the gain back to their start values (tests).
void ResetMorphBlends();

}  // namespace korvel
