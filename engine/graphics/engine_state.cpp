/*
 * Holds small settings in file-local variables that one side of the engine writes and another
 * reads through the functions below. Setters take effect at once and nothing is queued or locked.
 * Values stay until overwritten or until ResetEngineStateTables restores the defaults.
 */
#include "engine/graphics/engine_state.h"

namespace {

constexpr float kMotionBlurOpacity = 0.5f;
constexpr float kDefaultDepthOfFieldBase = 2.5f;

CharacterLayerTable g_layers{};
uint8_t g_renderMode = 0;
float g_depthOfFieldBase = kDefaultDepthOfFieldBase;
uint8_t g_physicsFlag = 1;

}  // namespace

const CharacterLayerTable& GetCharacterLayerTable() { return g_layers; }

// Row and k index the arrays directly, so a value out of range would touch memory outside the
// entry.
void SetCharacterFlagA(int row, int k, uint8_t flag) { g_layers.rows[row].layerFlag[k] = flag; }
uint8_t GetCharacterFlagA(int row, int k) { return g_layers.rows[row].layerFlag[k]; }
void SetCharacterFlagB(int row, int k, uint8_t flag) { g_layers.rows[row].poseOverrideFlag[k] = flag; }
uint8_t GetCharacterFlagB(int row, int k) { return g_layers.rows[row].poseOverrideFlag[k]; }
void SetFadeLevel(int row, int k, float level) { g_layers.rows[row].fadeLevel[k] = level; }
float GetFadeLevel(int row, int k) { return g_layers.rows[row].fadeLevel[k]; }

void SetPoseOverridePosition(int row, float x, float y, float z) {
  float* p = g_layers.rows[row].overridePosition;
  p[0] = x;
  p[1] = y;
  p[2] = z;
}

void SetPoseOverrideRotation(int row, float x, float y, float z) {
  float* r = g_layers.rows[row].overrideRotation;
  r[0] = x;
  r[1] = y;
  r[2] = z;
}

void SetRenderModeFlag(uint8_t flag) { g_renderMode = flag; }
uint8_t GetRenderModeFlag() { return g_renderMode; }

float GetRenderFloatParam() { return kMotionBlurOpacity; }

// Narrowed to float, so a value such as 0.1 reads back slightly different from the double passed
// in.
void SetDepthOfFieldBase(double value) { g_depthOfFieldBase = static_cast<float>(value); }
float GetDepthOfFieldBase() { return g_depthOfFieldBase; }

void SetEnginePhysicsFlag(uint8_t flag) { g_physicsFlag = flag; }
uint8_t GetEnginePhysicsFlag() { return g_physicsFlag; }

// The fresh table zeroes every flag, fade level and override. These defaults repeat the
// initialisers above, so change both together.
void ResetEngineStateTables() {
  g_layers = CharacterLayerTable{};
  g_renderMode = 0;
  g_depthOfFieldBase = kDefaultDepthOfFieldBase;
  g_physicsFlag = 1;
}
