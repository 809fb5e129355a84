// What the meshes need of the bone physics. The physics moves the frames of
// meshes and instances, so it sits above both and installs these hooks at
// engine start-up (InstallBonePhysics). A hook left null does nothing: no
// frame is physics-driven and a load reads no physics file.
#pragma once

#include <cstdint>

struct SkinFrame;

struct MeshPhysicsHooks {
  // Whether the named frame exists in the mesh slot's tree and is simulated.
  bool (*isPhysicsFrame)(const char* frameName, int meshSlot) = nullptr;
  // After a model or an animation source is loaded: the physics file beside
  // the model into the frames of its tree.
  int32_t (*readPhysicsFile)(const char* modelPath, SkinFrame* root) = nullptr;
  // After a model load, once the physics file is read: the tree's rest pose.
  void (*initPhysicsRestPose)(SkinFrame* root) = nullptr;
};

// Installs the hooks (a copy is kept); MeshPhysicsHooks{} takes them all out.
void SetMeshPhysicsHooks(const MeshPhysicsHooks& hooks);
const MeshPhysicsHooks& GetMeshPhysicsHooks();
