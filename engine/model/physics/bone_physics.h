// Bone physics: hair, skirts and other loose frames of a model swing after the
// body. Each frame carries a physics block (skin_frame.h) that a physics file
// beside the model fills; the physics jobs of the job pile step every
// simulated character once per rendered frame on the worker threads, and the
// frame renderer copies the simulated local matrices into the frames before it
// draws.
//
// The simulation works in the model's own space: world matrices here are
// products of physics local matrices from the root down, with the identity
// above the root (the instance's placement is not part of them).
#pragma once

#include <cstdint>

#include "platform/math/math.h"

struct SkinFrame;

// One simulation step of the instance's mesh with timeStep seconds, colliding
// with the frames named by the blocks in the colliderCount instances listed in
// colliders (empty slots skipped), scaled by the character's physics factor;
// nothing happens for an empty slot. Runs on a worker thread under the mesh lock.
void StepInstancePhysics(int instance, float timeStep, const int32_t* colliders, int colliderCount,
                         float characterFactor);
// The same step on a tree, with the collider frames looked up in the given
// trees (null entries skipped), for callers that hold the tree and its lock.
void StepFramePhysics(SkinFrame* root, float timeStep, SkinFrame* const* colliderRoots, int colliderCount,
                      float characterFactor);

// Copies the physics blocks of the model's physics file (the model path with
// the extension ".phy", packages first) into the frames of the tree that they
// name: n = size / 1,868 blocks, a remainder ignored, blocks naming no frame
// skipped, every name cut to 127 characters. 0, or E_FAIL when the model has
// no physics file (the blocks stay as they were).
int32_t ReadPhysicsFile(const char* modelPath, SkinFrame* root);
// After a load: the rest pose is taken (ResetPhysicsState) while a character
// is being assembled from parts; any other load leaves the blocks as read.
void InitPhysicsRestPose(SkinFrame* root);

// The rest pose is the current physics pose and the motion history is still:
// CapturePhysicsFrameMatrices, then ComputePhysicsRestWorld.
void ResetPhysicsState(SkinFrame* root);
// Every frame's rest local matrix := its physics local matrix.
void CapturePhysicsFrameMatrices(SkinFrame* root);
// The simulated frames back at their rest (their physics and local matrices
// := the rest local taken at the load), every other frame's physics local :=
// its (animated) local, and the motion history still: the bones hang as at
// the load, whatever they swung through before.
void ReturnPhysicsToRest(SkinFrame* root);
// Every frame's last and previous parent world and world matrices := those of
// the current physics pose, with `parentWorld` above the root (identity when
// null).
void ComputePhysicsRestWorld(SkinFrame* root, const d3dx::Matrix* parentWorld = nullptr);

// True when the named frame exists and is simulated.
bool IsPhysicsFrame(const char* frameName, const SkinFrame* root);
bool IsMeshSlotPhysicsFrame(const char* frameName, int meshSlot);

// Before drawing: a simulated frame's local matrix := its physics local
// matrix; every other frame's physics local matrix := its (animated) local one.
void ApplyPhysicsRestPose(SkinFrame* root);
// Each frame of the first instance's tree whose name the second's tree has
// gives that frame its physics local matrix.
void CopyPhysicsLocalMatrices(int fromInstance, int toInstance);
