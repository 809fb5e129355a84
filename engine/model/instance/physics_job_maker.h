// Where an instance gets its bone-physics job: the bone physics steps
// instances, so it sits above them and installs its maker at engine start-up
// (InstallBonePhysics). Without a maker an instance gets no job.
#pragma once

class CGameDataWorkPile;

// A new job stepping the instance in slot `instance` (null when memory runs
// out); the caller owns and deletes it.
using PhysicsJobMaker = CGameDataWorkPile* (*)(int instance);
void SetPhysicsJobMaker(PhysicsJobMaker maker);
// A job from the installed maker, or null without one.
CGameDataWorkPile* MakePhysicsJob(int instance);
