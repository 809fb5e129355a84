// Start-up resets of the scene tables: scene objects and billboards (the
// lights and the camera have their own headers, included here for the
// engine's table start-up).
#pragma once

#include <cstdint>

#include "engine/view/camera.h"
#include "engine/view/lights.h"

// Clears every scene object / every billboard.
void ResetSceneObjects();
void ResetBillboards();
