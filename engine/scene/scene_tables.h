// Start-up resets of the scene tables: scene objects and billboards (the
// lights and the camera have their own headers, included here for the
// engine's table start-up).
#pragma once

#include "engine/scene/billboards.h"
#include "engine/scene/scene_objects.h"
#include "engine/view/camera.h"
#include "engine/view/lights.h"
