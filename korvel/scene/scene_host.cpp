/*
 * Holds the current host pointer, which is never null because an idle host stands in.
 */
#include "korvel/scene/scene_host.h"

namespace korvel {

namespace {

SceneHost g_idleHost;
SceneHost* g_host = &g_idleHost;

}  // namespace

void SetSceneHost(SceneHost* host) { g_host = host ? host : &g_idleHost; }

SceneHost& GetSceneHost() { return *g_host; }

}  // namespace korvel
