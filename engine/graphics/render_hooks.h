#pragma once
// Overrides for what the render settings and the effect buffers ask of the
// device module and the skinned-mesh values: the free video memory estimate,
// whether the device rasterises in software, multisample support and the
// shadow-map scale. A hook left null uses the
// module's own function (as commented).
#include <cstdint>

struct RenderHooks {
  uint64_t (*probeVideoLevel)() = nullptr;            // null: ProbeVideoLevel
  bool (*isSoftwareDevice)() = nullptr;               // null: IsSoftwareDevice
  int (*isMultiSampleSupported)(int type) = nullptr;  // null: IsMultiSampleSupported
  void (*setShadowMapScale)(float scale) = nullptr;   // null: SetShadowMapScale
};

// Installs the hooks (a copy is kept); RenderHooks{} puts every fallback back.
void SetRenderHooks(const RenderHooks& hooks);

uint64_t HookProbeVideoLevel();
bool HookIsSoftwareDevice();
int HookIsMultiSampleSupported(int type);
void HookSetShadowMapScale(float scale);
