// The binary model format: one flat stream holding what a model load builds
// (frames, ready-converted mesh containers, at most one animation set).
#pragma once

#include "engine/model/skin_frame.h"
#include "platform/d3dx/anim_controller.h"

// Reads the binary model file at the data path into *root (attached below a
// tree it already holds) and *controller; 1 on success, 0 on failure.
int MeshBinRead(SkinFrame** root, d3dx::AnimationController** controller, const char* path);
