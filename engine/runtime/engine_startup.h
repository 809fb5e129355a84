// Start-up and shutdown of the whole engine: the device, the view chains, the
// main effect, the frame timer, input, sound and every engine table, in the one
// order that start-up creates them and shutdown releases them.
#pragma once

#include <cstdint>

#include "engine/graphics/device.h"

// Creates the device, the view chains, the main effect, the frame timer, input,
// sound and the engine tables, in that order; 1 on success, 0 on failure (what
// was made is released again and the engine must not be used).
int InitDirect3D(ViewWindow window, void* instance, uint8_t waitForVSync);

// The engine tables and the screen targets; 1 on success, 0 on failure.
int InitEngineTables();
// Releases everything InitDirect3D made; the device is gone afterwards.
void ShutdownEngine();
