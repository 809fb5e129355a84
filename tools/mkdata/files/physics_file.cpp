/*
 * Lays out one fixed-size block per simulated bone and fills it by byte offset. The buffer starts
 * zeroed, and name endings, unused collider slots and gaps rely on that. MakePhysicsFile takes a
 * bone's settings from its argument and its place and parent from the dancer's rig, with positions
 * turned into scene units. PonytailPhysics gives a ready list of bones to pass to it.
 */
#include "tools/mkdata/files/physics_file.h"

#include <algorithm>
#include <cstring>

#include "tools/mkdata/dancers/dancer_rig.h"

namespace mkdata {

namespace {

constexpr size_t kBlockBytes = 1868;
constexpr size_t kNameBytes = 128;
constexpr int kColliders = 10;

void PutFloat(std::uint8_t* at, float v) { std::memcpy(at, &v, 4); }

void PutTranslation(std::uint8_t* at, d3dx::Vector3 t) {
  const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t.x, t.y, t.z, 1};
  std::memcpy(at, m, sizeof m);
}

void PutName(std::uint8_t* at, const std::string& name) {
  // At most 127 bytes are copied, so the zeroed buffer leaves a closing zero in the 128-byte
  // field.
  std::memcpy(at, name.data(), std::min(name.size(), kNameBytes - 1));
}

}  // namespace

std::vector<std::uint8_t> MakePhysicsFile(const std::vector<PhysicsBone>& bones) {
  std::vector<std::uint8_t> out(bones.size() * kBlockBytes, 0);
  const auto& rig = DancerRig();
  for (size_t i = 0; i < bones.size(); ++i) {
    std::uint8_t* b = out.data() + i * kBlockBytes;
    const PhysicsBone& bone = bones[i];
    PutName(b, bone.frame);
    PutFloat(b + 128, bone.swingLimit);
    PutFloat(b + 132, bone.momentum);
    PutFloat(b + 136, bone.gravity);
    PutFloat(b + 140, bone.elastic);
    b[144] = 1;  // enabled
    b[145] = 0;  // the character factor is not used
    // Colliders past the tenth are left out. Names fill bytes 146 to 1425, radii start at 1428 on
    // a 4-byte boundary, and pushes end at 1507.
    for (size_t c = 0; c < bone.colliders.size() && c < kColliders; ++c) {
      PutName(b + 146 + c * kNameBytes, bone.colliders[c].frame);
      PutFloat(b + 1428 + c * 4, bone.colliders[c].radius * kSceneScale);
      PutFloat(b + 1468 + c * 4, bone.colliders[c].push);
    }
    const int index = BoneOf(bone.frame);
    const int parent = rig[size_t(index)].parent;
    const d3dx::Vector3 parentAt = parent < 0 ? d3dx::Vector3{} : ToScene(rig[size_t(parent)].position);
    const d3dx::Vector3 at = ToScene(rig[size_t(index)].position);
    // Five 64-byte matrices close the block: 1548 + 5 * 64 = 1868. The two steps of history are
    // equal, so they hold no movement.
    PutTranslation(b + 1548, ToScene(RigLocalOffset(index)));  // rest local
    PutTranslation(b + 1612, parentAt);                        // parent world, step before last
    PutTranslation(b + 1676, at);                              // world, step before last
    PutTranslation(b + 1740, parentAt);                        // parent world, last step
    PutTranslation(b + 1804, at);                              // world, last step
  }
  return out;
}

std::vector<PhysicsBone> PonytailPhysics() {
  const std::vector<PhysicsCollider> colliders = {{"DanceBiped_HeadEffector", 1.3f, 1.0f},
                                                  {"DanceBiped_Lumbar4", 1.2f, 1.0f},
                                                  {"DanceBiped_Lumbar3", 1.1f, 1.0f}};
  return {{"Hair_Back1", 0.5f, 0.3f, 0.35f, 0.6f, colliders}, {"Hair_Back2", 0.7f, 0.4f, 0.5f, 0.45f, colliders}};
}

}  // namespace mkdata
