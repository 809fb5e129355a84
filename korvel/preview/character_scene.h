// The characters of the scene (slots 0, 1 and 2): building a character's
// model from its record, taking it out again, the position table that every
// other part of the editor places characters by, each character's global
// scale, and play, pause and reset of a character's body animation.
//
// Character slots outside 0..2 are ignored (getters give zeros). Load and
// unload take the frame lock and then the scene lock, so that the playback
// thread never poses a character whose meshes are being rebuilt; the position
// setters are plain stores that playback also calls while it poses.
#pragma once

#include <cstdint>

#include "platform/math/math.h"

namespace korvel {

// Builds the character in the scene from its record in the character slot:
// the wearing rules, the default body for a record without body data, the
// model with its parts, the expressions of the catalogue faces, the frame
// scales, the body and costume morphs; reports replaced or removed parts. An
// unusable record is refused with a message and the slot gets its previous
// record back; no engine slot is touched then. Returns true when built.
bool LoadCharacterEditData(int character);
// Deletes every instance and mesh of the character, marks the project's slot
// unused and shows its timeline tab disabled.
void UnloadCharacter(int character);

// One past the last engine slot the character's model occupies (its first
// slot while none is loaded).
int GetCharacterEndSlot(int character);

// Non-zero pauses the body animation, zero plays it.
void PauseCharacterAnimation(int character, int32_t flag);
// The stored position applied, the animation at 0 on track 0 alone, the lip
// clock at 0.
void ResetCharacterAnimation(int character);
// The bones the physics swings (hair, skirts) of the character's slots back at
// rest, still, once their physics jobs are through.
void ReturnCharacterPhysicsToRest(int character);

// The stored position becomes the body instance's offset; the motion
// position is cleared (Position) or kept (Offset).
void ApplyCharacterPosition(int character);
void ApplyCharacterOffset(int character);
// Store the position (as float32) and apply it.
void SetCharacterOffset(int character, double x, double y, double z);
void SetCharacterPosition(int character, double x, double y, double z);
// Stores three 32-bit patterns bit for bit (undo of a move) and applies them.
void SetCharacterPositionRaw(int character, uint32_t x, uint32_t y, uint32_t z);
void GetCharacterPosition(d3dx::Vector3* out, int character);
// Stores a position without applying it (the catalogue's first preset).
void StoreCharacterPosition(int character, float x, float y, float z);

// Copies the nine floats of initial-position preset n into the table and
// applies characters 0, 1 and 2; an unknown preset changes nothing.
void ApplyInitialPositionPreset(int preset);
// Copies the first preset into the table without applying it.
void ResetCharacterPositions();
// Copies the position the property page holds for the character into the
// table without applying it.
void RestoreCharacterPosition(int character, float x, float y, float z);

void SetCharacterGlobalScale(int character, const d3dx::Vector3& scale);
void GetCharacterGlobalScale(d3dx::Vector3* out, int character);

// Positions to (0, 0, 0), global scales to (1, 1, 1), end slots to the first
// slots (tests and a fresh scene).
void ResetCharacterScene();

}  // namespace korvel
