/*
 * Keeps one process-wide table of preview values behind free functions that check a character or
 * entry index before touching an array. The setters for visibility, fades, the override pose,
 * playback rendering and physics store the caller's value and pass it on to the engine in the same
 * call, flags reduced to 0 or 1. Placements, the camera item frame, look-at flags and morph values
 * stay in the table until a caller fetches them. No function here takes a lock, so callers have to
 * serialise access.
 */
#include "korvel/scene/render_state.h"

#include "engine/graphics/engine_state.h"
#include "engine/graphics/renderer_state.h"
#include "engine/model/instance/instance_slots.h"
#include "korvel/scene/scene_limits.h"
#include "korvel/scene/scene_slot_map.h"

namespace korvel {

namespace {

// Arrays are sized by character (3) or by entry (6). The override flag is per entry but the pose
// is per character, so the fade-in and fade-out of one character share a single override pose.
struct RenderStateTable {
  int32_t visible[kSceneCharacterCount] = {};
  int32_t fadeFlag[kFadeEntryCount] = {};
  float fadeLevel[kFadeEntryCount] = {};
  int32_t poseOverrideFlag[kFadeEntryCount] = {};
  float poseOverridePosition[kSceneCharacterCount][3] = {};
  float poseOverrideRotation[kSceneCharacterCount][3] = {};
  int32_t placementPending[kSceneCharacterCount] = {};
  CharacterPlacement placement[kSceneCharacterCount] = {};
  int32_t cameraItemFrame = kNoCameraItemFrame;
  int32_t lookAtFlag[kSceneCharacterCount] = {};
  int32_t playbackRender = 0;
  int32_t physicsOff = 0;
  int32_t morphEnabled = 0;
  uint8_t engineMorphByte = 0;
};

RenderStateTable g_state;

bool IsCharacter(int c) { return c >= 0 && c < kSceneCharacterCount; }
bool IsEntry(int e) { return e >= 0 && e < kFadeEntryCount; }
// The engine keeps its layer values as pairs per character, [character][kind].
int CharacterOf(int entry) { return entry % kSceneCharacterCount; }
// Entry 4 splits into character 4 % 3 = 1 and kind 4 / 3 = 1. Check IsEntry first, since a
// negative entry would give a negative index.
int KindOf(int entry) { return entry / kSceneCharacterCount; }

}  // namespace

void SetCharacterVisible(int character, int32_t flag) {
  if (!IsCharacter(character)) return;
  g_state.visible[character] = flag;
  // The sense is inverted: the table says "drawn", the engine flag says "pose only".
  SetInstancePoseOnly(CharacterBodySlot(character), flag == 0 ? 1 : 0);
}

int32_t IsCharacterVisible(int character) { return IsCharacter(character) ? g_state.visible[character] : 0; }

void SetCharacterFadeFlag(int entry, int32_t flag) {
  if (!IsEntry(entry)) return;
  g_state.fadeFlag[entry] = flag;
  SetCharacterFlagA(CharacterOf(entry), KindOf(entry), flag != 0 ? 1 : 0);
}

int32_t GetCharacterFadeFlag(int entry) { return IsEntry(entry) ? g_state.fadeFlag[entry] : 0; }

void SetCharacterFadeLevel(int entry, float level) {
  if (!IsEntry(entry)) return;
  g_state.fadeLevel[entry] = level;
  // The level is passed on unclamped, so keeping it in 0..1 is up to the caller.
  SetFadeLevel(CharacterOf(entry), KindOf(entry), level);
}

double GetCharacterFadeLevel(int entry) { return IsEntry(entry) ? g_state.fadeLevel[entry] : 0.0; }

void SetCharacterPoseOverride(int character, float x, float y, float z, float rx, float ry, float rz,
                              int entry, int32_t flag) {
  // Both indexes must be valid or nothing changes. They are not checked against each other: the
  // flag follows entry and the pose follows character, so character 2 belongs with entry 2 or 5.
  if (!IsCharacter(character) || !IsEntry(entry)) return;
  SetCharacterFlagB(CharacterOf(entry), KindOf(entry), flag != 0 ? 1 : 0);
  SetPoseOverridePosition(character, x, y, z);
  SetPoseOverrideRotation(character, rx, ry, rz);
  float* p = g_state.poseOverridePosition[character];
  float* r = g_state.poseOverrideRotation[character];
  p[0] = x, p[1] = y, p[2] = z;
  r[0] = rx, r[1] = ry, r[2] = rz;
  g_state.poseOverrideFlag[entry] = flag;
}

void SetCharacterPoseOverrideFlag(int entry, int32_t flag) {
  if (IsEntry(entry)) g_state.poseOverrideFlag[entry] = flag;
}

int32_t GetCharacterPoseOverrideFlag(int entry) { return IsEntry(entry) ? g_state.poseOverrideFlag[entry] : 0; }

void GetCharacterPoseOverride(int character, float position[3], float rotation[3]) {
  for (int i = 0; i < 3; ++i) {
    position[i] = IsCharacter(character) ? g_state.poseOverridePosition[character][i] : 0.0f;
    rotation[i] = IsCharacter(character) ? g_state.poseOverrideRotation[character][i] : 0.0f;
  }
}

// A new call replaces a placement that was not taken yet, and pending 0 cancels it.
void SetCharacterPlacement(int character, float x, float y, float z, float yaw, int32_t pending) {
  if (!IsCharacter(character)) return;
  g_state.placement[character] = {x, y, z, yaw};
  g_state.placementPending[character] = pending;
}

CharacterPlacement GetCharacterPlacement(int character) {
  return IsCharacter(character) ? g_state.placement[character] : CharacterPlacement{};
}

int32_t IsCharacterPlacementPending(int character) {
  return IsCharacter(character) ? g_state.placementPending[character] : 0;
}

bool TakeCharacterPlacement(int character, float position[3], float* yaw) {
  if (!IsCharacter(character) || !g_state.placementPending[character]) return false;
  const CharacterPlacement& p = g_state.placement[character];
  // Exact comparison works because the marker is stored and compared as the same float. Queued
  // (10000, 2, 10000) with yaw 90 over position (1, 0, 3) gives (1, 2, 3) and yaw 90.
  auto apply = [](float queued, float* current) {
    if (queued != kPlacementKeep) *current = queued;
  };
  apply(p.x, &position[0]);
  apply(p.y, &position[1]);
  apply(p.z, &position[2]);
  apply(p.yaw, yaw);
  // Clearing the flag makes each placement apply once; its values stay readable through
  // GetCharacterPlacement.
  g_state.placementPending[character] = 0;
  return true;
}

// So -5 becomes 0, while -1 and 12 are stored as they are.
void SetCameraItemFrame(int32_t frame) { g_state.cameraItemFrame = frame < kNoCameraItemFrame ? 0 : frame; }

int32_t GetCameraItemFrame() { return g_state.cameraItemFrame; }

void SetCharacterLookAtFlag(int character, int32_t flag) {
  if (IsCharacter(character)) g_state.lookAtFlag[character] = flag;
}

int32_t GetCharacterLookAtFlag(int character) { return IsCharacter(character) ? g_state.lookAtFlag[character] : 0; }

void SetPlaybackRender(int32_t flag) {
  g_state.playbackRender = flag;
  SetRenderModeFlag(flag != 0 ? 1 : 0);
}

int32_t GetPlaybackRender() { return g_state.playbackRender; }

void SetBackgroundColor(uint8_t r, uint8_t g, uint8_t b) { SetClearColor(255, r, g, b); }

void SetPhysicsOff(int32_t flag) {
  g_state.physicsOff = flag;
  SetEnginePhysicsFlag(flag == 0 ? 1 : 0);
}

int32_t IsPhysicsOff() { return g_state.physicsOff; }

void SetMorphEnabled(int32_t flag) {
  g_state.morphEnabled = flag;
  // TODO(engine): hand the byte to the engine once it has a morph switch.
  g_state.engineMorphByte = flag == 0 ? 1 : 0;
}

int32_t GetMorphEnabled() { return g_state.morphEnabled; }

uint8_t GetEngineMorphByte() { return g_state.engineMorphByte; }

// Resets the table alone: no engine setter is called, so the engine keeps the values it was last
// given.
void ResetRenderState() { g_state = RenderStateTable{}; }

}  // namespace korvel
