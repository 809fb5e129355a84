// Frame pacing for the engine tick and the engine's millisecond clock.
//
// The frame timer keeps a target frame rate and makes each tick wait until one
// frame period (1000 / rate whole milliseconds) has passed since the end of the
// previous wait. It is used from the UI thread only.
#pragma once

#include <cstdint>

// Sets the target frame rate (0 = no pacing) and its period, starts the
// period now and updates the physics time step; returns 1.
int InitFrameTimer(int32_t frameRate);

// The target frame rate last set.
double GetFrameRate();

// The frame period in whole milliseconds (1000 / rate; 0 when the rate is 0).
int32_t GetFramePeriodMs();

// Waits until one frame period has passed since the previous wait ended, then
// starts the next period. A frame that overran is not made up later.
void WaitNextFrame();

// Ends frame pacing at engine shutdown.
void EndFrameTimer();

// Milliseconds of the engine clock (uint32, wraps).
uint32_t GetTimeMs();
