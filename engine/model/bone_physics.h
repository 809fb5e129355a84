// Bone physics of a model instance, as the physics jobs of the job pile call it,
// and the physics file the mesh loader reads beside a model.
#pragma once

#include <cstdint>

struct SkinFrame;

// One simulation step of the instance's mesh with timeStep seconds, colliding with
// the colliderCount instances listed in colliders, scaled by the character's
// physics factor; nothing happens for an empty slot. Runs on a worker thread.
void StepInstancePhysics(int instance, float timeStep, const int32_t* colliders, int colliderCount,
                         float characterFactor);

// Copies the physics blocks of the model's physics file (the model path with
// the extension ".phy") into the frames of the tree that they name; 0, or
// E_FAIL when the model has no physics file.
int32_t ReadPhysicsFile(const char* modelPath, SkinFrame* root);
// Sets up the rest pose of the tree's simulated frames after a load.
void InitPhysicsRestPose(SkinFrame* root);
