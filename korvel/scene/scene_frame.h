// The scene's work once per preview frame, and its clean-up at exit.
#pragma once

namespace korvel {

// Advances the scene by one preview frame (the frame composition calls it):
// the frame-rate overlay, and while playing the expression ease and the mouth
// of every character in use and the lip clock; then the weather particles.
// The frame time is the engine's fixed time step, or view 0's measured frame
// time when there is none.
void UpdateSceneFrame();

// Shows "FPS n" with the engine's measured frame rate on debug text line 5
// (the frame is counted by UpdateSceneFrame).
void DrawFpsOverlay();

}  // namespace korvel
