/*
 * Holds one float that both setters overwrite, so the later call wins; a rate of 50 gives 0.02.
 */
#include "engine/util/physics_time_step.h"

#include "engine/util/frame_timer.h"

namespace {
float g_physicsTimeStep = 0.0167f;
}  // namespace

void UpdatePhysicsTimeStep() {
  const double rate = GetFrameRate();
  if (rate > 0.0) g_physicsTimeStep = static_cast<float>(1.0 / rate);
}

void SetPhysicsTimeStep(float seconds) { g_physicsTimeStep = seconds; }

float GetPhysicsTimeStep() { return g_physicsTimeStep; }
