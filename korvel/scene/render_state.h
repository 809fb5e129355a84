// The preview render state: what playback, seeking, the tabs and the settings
// decided about the next preview frame. Most values are handed to the engine's
// per-character tables at once; the rest wait here for the preview frame.
//
// Characters are 0..2. Fade and pose-override values are kept per entry,
// entry = character + 3 x kind, kind 0 the fade-in of a character that
// appears and kind 1 the fade-out of one that disappears (entries 0..5).
// Setters ignore an index outside its range and getters answer 0 for one.
// Writers run on the playback thread (under FrameLock) and on the user
// interface thread; the preview frame reads under FrameLock and SceneLock.
#pragma once

#include <cstdint>

namespace korvel {

// A queued placement: position and yaw; kPlacementKeep in a component keeps
// the character's current value.
struct CharacterPlacement {
  float x = 0.0f, y = 0.0f, z = 0.0f, yaw = 0.0f;
};

// Drawn (non-zero) or only posed (0). Also makes the body instance pose-only
// when the flag is 0, so the character keeps animating without being drawn.
void SetCharacterVisible(int character, int32_t flag);
int32_t IsCharacterVisible(int character);

// A fade of the entry's kind runs; the engine's layer flag of (entry mod 3,
// entry div 3) becomes 1 or 0.
void SetCharacterFadeFlag(int entry, int32_t flag);
int32_t GetCharacterFadeFlag(int entry);
// Fade level 0 (transparent) .. 1 (opaque), also handed to the engine.
void SetCharacterFadeLevel(int entry, float level);
double GetCharacterFadeLevel(int entry);

// The fading copy of the entry's kind stands at the override pose: the
// engine gets the flag and the character's override position and rotation.
void SetCharacterPoseOverride(int character, float x, float y, float z, float rx, float ry, float rz,
                              int entry, int32_t flag);
// Changes only this table's flag; the engine keeps its copy.
void SetCharacterPoseOverrideFlag(int entry, int32_t flag);
int32_t GetCharacterPoseOverrideFlag(int entry);
// The override pose last given to SetCharacterPoseOverride (position, rotation in degrees).
void GetCharacterPoseOverride(int character, float position[3], float rotation[3]);

// Queues a placement for the next preview frame; a placement with pending 0
// is stored but never applied.
void SetCharacterPlacement(int character, float x, float y, float z, float yaw, int32_t pending);
CharacterPlacement GetCharacterPlacement(int character);
int32_t IsCharacterPlacementPending(int character);
// Applies a queued placement to a current position and yaw: components that
// hold kPlacementKeep keep the current value. Clears the pending flag and
// returns true when a placement was pending; otherwise changes nothing.
bool TakeCharacterPlacement(int character, float position[3], float* yaw);

// The frame offset inside the current camera item that waits for the camera;
// values below -1 are stored as 0, and -1 means that nothing waits.
void SetCameraItemFrame(int32_t frame);
int32_t GetCameraItemFrame();

// Passed unchanged to the frame renderer's head-and-eye look-at step.
void SetCharacterLookAtFlag(int character, int32_t flag);
int32_t GetCharacterLookAtFlag(int character);

// Playback runs (non-zero) or the preview shows a still position; the engine's
// render-mode flag follows.
void SetPlaybackRender(int32_t flag);
int32_t GetPlaybackRender();

// The clear colour of the 3D view: alpha 255 and r, g, b.
void SetBackgroundColor(uint8_t r, uint8_t g, uint8_t b);

// Non-zero switches bone physics off (the engine's physics byte becomes 0).
void SetPhysicsOff(int32_t flag);
int32_t IsPhysicsOff();

// The "Morph" setting as last set; the engine's morph byte is 1 when it is 0.
void SetMorphEnabled(int32_t flag);
int32_t GetMorphEnabled();
// The morph byte meant for the engine. The engine has no morph switch of its
// own yet, so the byte is kept here; nothing in the dance editor reads it.
uint8_t GetEngineMorphByte();

// Every field back to its program-start value (tests, and a full reset).
void ResetRenderState();

}  // namespace korvel
