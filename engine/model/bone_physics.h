// Bone physics of a model instance, as the physics jobs of the job pile call it.
#pragma once

#include <cstdint>

// One simulation step of the instance's mesh with timeStep seconds, colliding with
// the colliderCount instances listed in colliders, scaled by the character's
// physics factor; nothing happens for an empty slot. Runs on a worker thread.
void StepInstancePhysics(int instance, float timeStep, const int32_t* colliders, int colliderCount,
                         float characterFactor);
