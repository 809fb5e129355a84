#include "engine/model/physics/physics_job.h"

#include <new>

#include "engine/character/character_slots.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/physics/bone_physics.h"
#include "engine/util/physics_time_step.h"

namespace {

// The physics factor of an instance that belongs to no character.
constexpr float kDefaultPhysicsFactor = 1.0f;

}  // namespace

void CGameDataPysicalSymWorkPile::Run() {
  CSkinMeshInstance* instance = GetMeshInstance(m_instance);
  if (!instance) return;
  const CharacterRecord* character = GetCharacterSlot(GetInstanceCharacterIndex(m_instance));
  const float factor = character ? character->FloatAt(chr::kBoneMorphWeight) : kDefaultPhysicsFactor;
  // Only a model that carries the body part is simulated.
  if (instance->PhysicsPaused || !InstanceHasPartType(m_instance, 0)) return;
  // The instance is its own only collider.
  const int32_t colliders[1] = {m_instance};
  StepInstancePhysics(m_instance, GetPhysicsTimeStep(), colliders, 1, factor);
}

CGameDataPysicalSymWorkPile* NewPhysicsJob(int instance) {
  return new (std::nothrow) CGameDataPysicalSymWorkPile(instance);
}
