/*
 * Holds the scene's playback mode, lip clock, switches and per-character motion values in one
 * static block behind plain accessors. SetPlaybackMode and IsPreviewFocused also go through the
 * scene host, and the former updates the render state too. With the idle host still in place, the
 * lip clock therefore starts at 0.
 */
#include "korvel/scene/scene_state.h"

#include "korvel/scene/render_state.h"
#include "korvel/scene/scene_host.h"
#include "korvel/scene/scene_limits.h"

namespace korvel {

namespace {

constexpr double kTicksPerSecond = 120.0;

struct SceneState {
  int32_t playbackMode = 0;
  double lipClock = 0.0;
  int32_t fpsDisplay = 0;
  int32_t weatherReady = 0;
  int32_t weatherEnabled = 0;
  int32_t bgmOpen = 0;
  d3dx::Vector3 cogOffset[kSceneCharacterCount] = {};
  d3dx::Vector3 moveOffset[kSceneCharacterCount] = {};
  int32_t motionFlag[kSceneCharacterCount] = {};
};

SceneState g_scene;

bool IsCharacter(int c) { return c >= 0 && c < kSceneCharacterCount; }

}  // namespace

// The mode and the render flag are stored before the message goes out, so a receiver that reads
// them back sees the new values.
void SetPlaybackMode(int32_t flag) {
  g_scene.playbackMode = flag;
  SetPlaybackRender(flag);
  SceneHost& host = GetSceneHost();
  host.SendToPreviewPlayer(kPreviewPlayerModeMessage);
  // Ticks become seconds: position 300 gives 2.5. This happens on every call, even when the flag
  // is unchanged or 0, so an earlier SetLipClock value is lost.
  g_scene.lipClock = host.CurrentPosition() / kTicksPerSecond;
}

int32_t GetPlaybackMode() { return g_scene.playbackMode; }
double GetLipClock() { return g_scene.lipClock; }
void SetLipClock(double seconds) { g_scene.lipClock = seconds; }

void SetFpsDisplay(int32_t flag) { g_scene.fpsDisplay = flag; }
int32_t GetFpsDisplay() { return g_scene.fpsDisplay; }
// Nothing but ResetSceneState takes this mark back.
void MarkWeatherReady() { g_scene.weatherReady = 1; }
int32_t IsWeatherReady() { return g_scene.weatherReady; }
void SetWeatherEnabled(int32_t flag) { g_scene.weatherEnabled = flag; }
int32_t IsWeatherEnabled() { return g_scene.weatherEnabled; }
void SetBgmOpen(int32_t flag) { g_scene.bgmOpen = flag; }
int32_t IsBgmOpen() { return g_scene.bgmOpen; }
// Playback takes the frame number modulo the period, so it is never below 1.

bool IsPreviewFocused() { return GetSceneHost().IsPreviewFocused(); }

void SetCharacterCogOffset(int character, const d3dx::Vector3& offset) {
  if (IsCharacter(character)) g_scene.cogOffset[character] = offset;
}

d3dx::Vector3 GetCharacterCogOffset(int character) {
  return IsCharacter(character) ? g_scene.cogOffset[character] : d3dx::Vector3{};
}

void SetCharacterMoveOffset(int character, const d3dx::Vector3& offset) {
  if (IsCharacter(character)) g_scene.moveOffset[character] = offset;
}

d3dx::Vector3 GetCharacterMoveOffset(int character) {
  return IsCharacter(character) ? g_scene.moveOffset[character] : d3dx::Vector3{};
}

void ResetCogOffsets() {
  for (d3dx::Vector3& v : g_scene.cogOffset) v = {};
}

void ResetMoveOffsets() {
  for (d3dx::Vector3& v : g_scene.moveOffset) v = {};
}

void SetCharacterMotionFlag(int character, int32_t value) {
  if (IsCharacter(character)) g_scene.motionFlag[character] = value;
}

int32_t GetCharacterMotionFlag(int character) {
  return IsCharacter(character) ? g_scene.motionFlag[character] : 0;
}

// The render state is a separate table and keeps its playback flag; ResetRenderState clears that
// one.
void ResetSceneState() { g_scene = SceneState{}; }

}  // namespace korvel
