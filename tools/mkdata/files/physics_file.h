#pragma once
// Bone physics files (.phy, next to a model): one 1,868-byte block per
// simulated frame, laid out as the engine's frame physics block (name,
// factors, enabled flags, ten colliders, then the rest and history matrices).
// The matrices are written as the bind pose, so a model that is never reset
// still starts at rest.
#include <cstdint>
#include <string>
#include <vector>

namespace mkdata {

struct PhysicsCollider {
  std::string frame;
  float radius;  // design units (the file holds scene units)
  float push;
};

struct PhysicsBone {
  std::string frame;  // a bone of the dancer's rig
  float swingLimit, momentum, gravity, elastic;
  std::vector<PhysicsCollider> colliders;  // at most ten
};

// The file's bytes for these bones.
std::vector<std::uint8_t> MakePhysicsFile(const std::vector<PhysicsBone>& bones);

// The ponytail's two bones, colliding with the head and the upper back.
std::vector<PhysicsBone> PonytailPhysics();

}  // namespace mkdata
