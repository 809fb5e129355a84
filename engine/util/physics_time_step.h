// The time step of the physics jobs, kept in step with the frame timer's rate.
#pragma once

// Physics time step := 1 / the frame timer's current frame rate. A rate of 0
// (no pacing) has no period to follow and leaves the step as it was.
void UpdatePhysicsTimeStep();

// Sets the step outright: the editors measure each frame's elapsed time and
// step the bones by it. The next frame-rate change replaces it again.
void SetPhysicsTimeStep(float seconds);

// The current physics time step in seconds; 0.0167 until the frame timer's
// rate is first set.
float GetPhysicsTimeStep();
