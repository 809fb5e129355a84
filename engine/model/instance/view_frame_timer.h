// The per-view frame timers and the fixed animation time step of instance drawing.
#pragma once

#include "engine/limits.h"

// Frame time of view := (now - last) / 1000 seconds, last := now (views 0..3).
void MeasureViewFrameTime(int view);
// last := now, frame time := 0.
void ResetViewFrameTime(int view);
// The last measured frame time of view in seconds (0 for a view outside 0..3).
double GetViewFrameTime(int view);
// Seconds per drawn frame for every view; 0 = each view's measured frame time.
void SetFixedTimeStep(double seconds);
double GetFixedTimeStep();
