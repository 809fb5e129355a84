// The texture flip-book of a material: a texture animation record turns a
// clock time into the texture offset of the current frame, read column by
// column, row by row.
#pragma once

#include "engine/character/mesh_material_layout.h"

// The clock a mesh slot's flip-books run on: the time of the instance in the
// instance slot of the same number, whether it wraps, and its speed factor.
struct TextureAnimationClock {
  double time = 0.0;
  bool looping = false;
  double timeScale = 1.0;
};

// The offsets ("TexUoff", "TexVoff") of record r at the clock: 0 before the
// start and for a disabled record; past the end the last frame holds; a
// looping clock wraps into (0, end]. A record without frames or columns counts
// as disabled (it would divide by zero), and a looping record whose end is not
// positive does not wrap.
void ComputeTextureAnimationOffsets(const TxaRecord& r, const TextureAnimationClock& clock, float* u,
                                    float* v);

// Where the flip-books of a mesh slot read their clock: the instances sit
// above the meshes, so the instance layer installs its source at engine
// start-up (InstallTextureAnimationClock). The source fills the clock and
// gives true, or gives false when the slot has no clock; without a source no
// slot has one.
using TextureAnimationClockSource = bool (*)(int meshSlot, TextureAnimationClock* clock);
void SetTextureAnimationClockSource(TextureAnimationClockSource source);

// The offsets for list entry `entry` of the mesh slot, on the slot's clock;
// 0 for a negative entry, an entry past the table or a slot without a clock.
void TextureAnimationOffsets(int meshSlot, int entry, float* u, float* v);
// The same on the given clock: that of the instance drawing the mesh, which
// may stand in any instance slot (several effects draw one cached mesh). A
// null clock takes the slot's, as a mesh drawn without an instance does.
void TextureAnimationOffsets(int meshSlot, int entry, const TextureAnimationClock* clock, float* u, float* v);
