// Device loss, reset and the resize pair.
//
// The one place where the engine releases every default-pool object it owns,
// resets the device and re-creates everything. Called from the tick between the
// views' lost and restore callbacks, and by movie output to change sizes.
#pragma once

// 1 when the device was reset and everything re-created; 0 when there was nothing
// to do, the device is not yet resettable, the reset failed or the program is ending.
int CheckDeviceLost();
// Releases everything and resets at the old size; 1, or 0 when that reset failed.
int ReleaseRenderTargets();
// Resets at the current back-buffer size and re-creates everything (failures only
// traced); 1, or 0 when the reset failed.
int CreateRenderTargets();
