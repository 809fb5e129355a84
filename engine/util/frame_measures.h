// The measured frame interval and frame rate: the frame renderer measures every
// frame it draws, and the editors show the rate.
#pragma once

#include <cstdint>

// Milliseconds since the previous call; with accumulate also adds it to the
// running average (GetAverageFrameInterval).
uint32_t MeasureFrameInterval(uint8_t accumulate);
double GetAverageFrameInterval();
// Frames per second, counted over stretches of at least 500 ms (0 until the first).
double GetMeasuredFps(int countFrame);
// Starts both measures afresh (engine start-up does).
void ResetFrameMeasures();
