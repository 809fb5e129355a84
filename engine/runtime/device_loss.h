// Device loss, reset and the resize pair.
//
// The one place where the engine releases every default-pool object it owns,
// resets the device and re-creates everything. Called from the tick between the
// views' lost and restore callbacks, and by movie output to change sizes.
#pragma once

// 1 when the device was reset and everything re-created; 0 when there was nothing
// to do, the device is not yet resettable, the reset failed or the program is ending.
int CheckDeviceLost();
// The engine's device-lost flag: set by a loss check that finds the device lost
// or in need of a reset, cleared once a reset has rebuilt everything (or a check
// finds the device well again). Callers that draw on their own test it first
// and run CheckDeviceLost instead of drawing while it is set.
bool IsDeviceLost();
// Clears the flag: a device made by the engine start-up starts well.
void ResetDeviceLostFlag();
// Releases everything and resets at the old size; 1, or 0 when that reset failed.
int ReleaseRenderTargets();
// Resets at the current back-buffer size and re-creates everything (failures only
// traced); 1, or 0 when the reset failed.
int CreateRenderTargets();
