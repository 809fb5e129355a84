/*
 * Wires bone physics into the mesh and instance code through function pointers: three mesh hooks
 * passed in one struct, and a captureless lambda that returns each job as its base class.
 */
#include "engine/model/physics/bone_physics_install.h"

#include "engine/model/instance/physics_job_maker.h"
#include "engine/model/mesh/frames/mesh_physics_hooks.h"
#include "engine/model/physics/bone_physics.h"
#include "engine/model/physics/physics_job.h"

void InstallBonePhysics() {
  MeshPhysicsHooks hooks;
  hooks.isPhysicsFrame = &IsMeshSlotPhysicsFrame;
  hooks.readPhysicsFile = &ReadPhysicsFile;
  hooks.initPhysicsRestPose = &InitPhysicsRestPose;
  SetMeshPhysicsHooks(hooks);
  SetPhysicsJobMaker([](int instance) -> CGameDataWorkPile* { return NewPhysicsJob(instance); });
}
