/*
 * Routes four device and shadow-scale calls either to an installed function or to the engine's
 * own. Each call tests its pointer in g_hooks afresh, so SetRenderHooks takes effect from the next
 * call and may replace just some.
 */
#include "engine/graphics/render_hooks.h"

#include "engine/graphics/device.h"
#include "engine/graphics/skin_engine_values.h"

namespace {
RenderHooks g_hooks;
}

void SetRenderHooks(const RenderHooks& hooks) { g_hooks = hooks; }

uint64_t HookProbeVideoLevel() { return g_hooks.probeVideoLevel ? g_hooks.probeVideoLevel() : ProbeVideoLevel(); }

bool HookIsSoftwareDevice() { return g_hooks.isSoftwareDevice ? g_hooks.isSoftwareDevice() : IsSoftwareDevice(); }

int HookIsMultiSampleSupported(int type) {
  return g_hooks.isMultiSampleSupported ? g_hooks.isMultiSampleSupported(type) : IsMultiSampleSupported(type);
}

void HookSetShadowMapScale(float scale) {
  if (g_hooks.setShadowMapScale) g_hooks.setShadowMapScale(scale);
  else SetShadowMapScale(scale);
}
