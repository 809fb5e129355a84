// Compile-time limits of Korvel's scene logic, in one place.
#pragma once

#include <cstdint>

namespace korvel {

// Characters of the scene, 0..2.
inline constexpr int kSceneCharacterCount = 3;
// Fade and pose-override entries: character + 3 x kind, kind 0 fade-in, 1 fade-out.
inline constexpr int kFadeKindCount = 2;
inline constexpr int kFadeEntryCount = kSceneCharacterCount * kFadeKindCount;

// A placement component of this value keeps the character's current value.
inline constexpr float kPlacementKeep = 10000.0f;
// The camera item frame when nothing waits to be handed to the camera.
inline constexpr int32_t kNoCameraItemFrame = -1;

// Frame steps one segment of a custom camera may have. A custom-camera file
// states its times in ticks; anything beyond this (about nine hours at 30 fps)
// is taken as corrupt rather than allocated.
inline constexpr int32_t kCustomCameraMaxSteps = 1000000;
// Key slots one key-track set may hold.
inline constexpr int kKeyTrackMaxSlots = 256;

// Expression slots every character carries (face numbers 0..19), and the first
// user-face number with the size of the project's user-face table.
inline constexpr int kCharacterExpressionSlots = 20;
inline constexpr int kFirstUserFace = 128;
inline constexpr int kUserFaceCount = 128;

// Mouth blend of lip-sync: window and offset in waveform points (100 per
// second), threshold and scale of the averaged level.
inline constexpr int kMorphBlendWindow = 10;
inline constexpr int kMorphBlendOffset = 5;
inline constexpr double kMorphBlendThreshold = 0.175;
inline constexpr double kMorphBlendScale = 3.0;
inline constexpr int kWaveformPointsPerSecond = 100;
inline constexpr int kWaveformSilence = 128;

// Debug text line of the frame-rate overlay and its place.
inline constexpr int kFpsDebugLine = 5;

}  // namespace korvel
