// The small state blocks through which playback, the tabs and the preview
// frame steer the scene between frames: the playback mode and the lip clock,
// the frame-rate and weather switches, the motion offsets of the
// dance step and the window refresh period of playback. Plain stores:
// playback (its own thread) and the preview frame use them under FrameLock.
// Characters are 0..2; other indexes are ignored (getters answer 0).
#pragma once

#include <cstdint>

#include "platform/math/math.h"

namespace korvel {

// [SECTION] Playback mode and lip clock

// Stores the mode, hands it to the preview render state, tells the preview
// player window (message 0x800F) and sets the lip clock to the timeline's
// current position in seconds.
void SetPlaybackMode(int32_t flag);
int32_t GetPlaybackMode();
// Seconds of the lip clock, advanced by the frame time while playing.
double GetLipClock();
void SetLipClock(double seconds);

// [SECTION] Switches

// The frame-rate overlay (the render settings' "FPS").
void SetFpsDisplay(int32_t flag);
int32_t GetFpsDisplay();
// The weather particles are set up (once) and switched on.
void MarkWeatherReady();
int32_t IsWeatherReady();
void SetWeatherEnabled(int32_t flag);
int32_t IsWeatherEnabled();
// The project's music is open in the media player.
void SetBgmOpen(int32_t flag);
int32_t IsBgmOpen();

// True when the keyboard focus is on the preview's view control.
bool IsPreviewFocused();

// [SECTION] Motion offsets of the dance step

// The centre-of-gravity offset of the current motion, and the accumulated
// horizontal move offset.
void SetCharacterCogOffset(int character, const d3dx::Vector3& offset);
d3dx::Vector3 GetCharacterCogOffset(int character);
void SetCharacterMoveOffset(int character, const d3dx::Vector3& offset);
d3dx::Vector3 GetCharacterMoveOffset(int character);
void ResetCogOffsets();
void ResetMoveOffsets();
// Set when a pose was fixed at an item's first frame; cleared by the dance step.
void SetCharacterMotionFlag(int character, int32_t value);
int32_t GetCharacterMotionFlag(int character);

// Every value of this file back to its program-start value (tests).
void ResetSceneState();

}  // namespace korvel
