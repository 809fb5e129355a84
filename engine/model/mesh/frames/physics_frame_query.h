// Whether a frame of a mesh slot is driven by bone physics: the frame exists
// in the slot's tree and its physics block is enabled. The bone physics sits
// above the meshes and installs its answer at start-up (mesh_physics_hooks.h);
// without it no frame is physics-driven. Tests may install a query of their
// own; a null query puts the installed answer back.
#pragma once

struct SkinFrame;

using PhysicsFrameQuery = bool (*)(const char* frameName, int meshSlot);

void SetPhysicsFrameQuery(PhysicsFrameQuery query);
bool IsPhysicsDrivenFrame(const char* frameName, int meshSlot);

// True when some frame of the tree is simulated (its physics block, which
// the bone physics fills from the model's physics file, is enabled): an
// instance over such a model runs bone physics.
bool ModelHasPhysics(const SkinFrame* root);
