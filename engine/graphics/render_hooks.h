#pragma once
// Overrides for what the render settings and the effect buffers ask of the
// device module, the frame renderer and the skinned-mesh values: the free video
// memory estimate, multisample support, the clear colour and the shadow-map
// scale. A hook left null uses the module's own function (as commented).
#include <cstdint>

struct RenderHooks {
  uint64_t (*probeVideoLevel)() = nullptr;            // null: ProbeVideoLevel
  int (*isMultiSampleSupported)(int type) = nullptr;  // null: IsMultiSampleSupported
  uint32_t (*clearColor)() = nullptr;                 // null: opaque black
  void (*setShadowMapScale)(float scale) = nullptr;   // null: not passed on
};

// Installs the hooks (a copy is kept); RenderHooks{} puts every fallback back.
void SetRenderHooks(const RenderHooks& hooks);

uint64_t HookProbeVideoLevel();
int HookIsMultiSampleSupported(int type);
uint32_t HookClearColor();
void HookSetShadowMapScale(float scale);
