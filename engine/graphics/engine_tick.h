// The engine tick and view rendering: what the editors' idle-time frame pump
// calls, with the measured frame interval and rate.
#pragma once

#include <cstdint>

// Waits for the next frame period, polls mouse then keyboard and, when render is
// nonzero, renders every active slot into its window.
void RunEngineTick(int render);
// Renders and presents every drawable slot; a failed Present runs the loss protocol.
void RenderAllViews();
// Renders and presents one slot now.
void RenderView(int slot);
// Renders the slot once (its active byte is not consulted) without presenting
// and writes its back buffer to path in format (d3dx::ImageFileFormat; BMP is
// what gets written); 1 when rendered and written, 0 otherwise.
int SaveViewToFile(const char* path, int slot, uint32_t format);

// Milliseconds since the previous call; with accumulate also adds it to the
// running average (GetAverageFrameInterval).
uint32_t MeasureFrameInterval(uint8_t accumulate);
double GetAverageFrameInterval();
// Frames per second, counted over stretches of at least 500 ms (0 until the first).
double GetMeasuredFps(int countFrame);
// Starts both measures afresh (engine start-up does).
void ResetFrameMeasures();
