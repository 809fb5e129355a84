// The sound listener placed from the engine's camera. The sound system knows
// nothing of the camera; this is where the two meet.
#pragma once

// Places the listener from the camera: at its look-at point, facing its eye.
void SetSoundListener(float distanceFactor, float dopplerFactor, float rolloffFactor);
