/*
 * Keeps one function pointer, through which instances get physics jobs without knowing the
 * physics.
 */
#include "engine/model/instance/physics_job_maker.h"

namespace {
PhysicsJobMaker g_maker = nullptr;
}

void SetPhysicsJobMaker(PhysicsJobMaker maker) { g_maker = maker; }

CGameDataWorkPile* MakePhysicsJob(int instance) { return g_maker ? g_maker(instance) : nullptr; }
