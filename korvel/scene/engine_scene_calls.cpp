/*
 * Holds one table of calls for the whole program, replaced as a unit on each install.
 */
#include "korvel/scene/engine_scene_calls.h"

namespace korvel {

namespace {

EngineSceneCalls g_calls;

}  // namespace

void SetEngineSceneCalls(const EngineSceneCalls& calls) { g_calls = calls; }

const EngineSceneCalls& GetEngineSceneCalls() { return g_calls; }

}  // namespace korvel
