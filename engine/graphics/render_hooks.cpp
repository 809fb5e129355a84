#include "engine/graphics/render_hooks.h"

#include "engine/graphics/device.h"

namespace {
RenderHooks g_hooks;
}

void SetRenderHooks(const RenderHooks& hooks) { g_hooks = hooks; }

uint64_t HookProbeVideoLevel() { return g_hooks.probeVideoLevel ? g_hooks.probeVideoLevel() : ProbeVideoLevel(); }

int HookIsMultiSampleSupported(int type) {
  return g_hooks.isMultiSampleSupported ? g_hooks.isMultiSampleSupported(type) : IsMultiSampleSupported(type);
}

uint32_t HookClearColor() { return g_hooks.clearColor ? g_hooks.clearColor() : 0xFF000000u; }

void HookSetShadowMapScale(float scale) {
  if (g_hooks.setShadowMapScale) g_hooks.setShadowMapScale(scale);
}
