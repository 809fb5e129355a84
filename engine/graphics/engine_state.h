// Small engine state tables that the editor layers set and the frame renderer and
// the physics jobs read, so that neither side needs to know the other: the
// per-character layer and pose-override rows, the playback switch, the
// motion-blur opacity and the depth-of-field base. The physics time step lives
// with the frame timer (engine/util/physics_time_step.h).
//
// Rows are 0..19 and k is 0 or 1; callers keep to that, nothing is checked.
#pragma once

#include <cstdint>

#include "engine/limits.h"
#include "engine/util/physics_time_step.h"

// One row per character (the owner numbers of the draw table).
struct CharacterLayerRow {
  uint8_t layerFlag[2];          // drawn into its own layer k this frame
  uint8_t poseOverrideFlag[2];   // stands at the override pose while layer k is drawn
  float fadeLevel[2];            // opacity of layer k, 0..1
  float overridePosition[3];
  float overrideRotation[3];     // degrees
};

struct CharacterLayerTable {
  CharacterLayerRow rows[kCharacterLayerRows];
};

// The table itself, for the frame renderer.
const CharacterLayerTable& GetCharacterLayerTable();

void SetCharacterFlagA(int row, int k, uint8_t flag);
uint8_t GetCharacterFlagA(int row, int k);
void SetCharacterFlagB(int row, int k, uint8_t flag);
uint8_t GetCharacterFlagB(int row, int k);
void SetFadeLevel(int row, int k, float level);
float GetFadeLevel(int row, int k);
void SetPoseOverridePosition(int row, float x, float y, float z);
void SetPoseOverrideRotation(int row, float x, float y, float z);

// The playback switch: 1 while the dance editor plays, else 0.
void SetRenderModeFlag(uint8_t flag);
uint8_t GetRenderModeFlag();

// The motion-blur opacity (0.5; nothing changes it).
float GetRenderFloatParam();

// The depth-of-field base (2.5 until a stage sets its own), stored as float.
void SetDepthOfFieldBase(double value);
float GetDepthOfFieldBase();

// The engine's physics flag (1 at start): the frame renderer waits for and
// queues the bone-physics jobs only while it is set. The editors switch it
// with their physics setting.
void SetEnginePhysicsFlag(uint8_t flag);
uint8_t GetEnginePhysicsFlag();

// Puts every table back to its start values (used at engine start-up and by tests).
void ResetEngineStateTables();
