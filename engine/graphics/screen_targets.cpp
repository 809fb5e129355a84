/*
 * Creates, installs and releases the screen-sized render targets and the depth surface they share.
 * CreateScreenTargetSet builds everything or nothing, InstallScreenTargets then publishes the main
 * and sub targets in the fixed texture slots and binds the depth surface, and the release
 * functions undo this in reverse.
 */
#include "engine/graphics/screen_targets.h"

#include "engine/graphics/device.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/texture_table.h"
#include "engine/util/trace.h"
#include "platform/gfx/device.h"

namespace {

struct TargetSpec {
  const char* name;
  bool backBufferFormat;  // the back buffer's format instead of A8R8G8B8
  int failureCode;
};

// Row i describes targets[i], so the order must match the MAIN_FRAME_ indexes. Three rows share
// code 4; the traced name tells them apart.
constexpr TargetSpec kTargets[kScreenTargetCount] = {
    {"MAIN_FRAME_MAIN", false, 2}, {"MAIN_FRAME_SUB", false, 3},   {"MAIN_FRAME_FLIP", false, 4},
    {"MAIN_FRAME_DRAW0", false, 4}, {"MAIN_FRAME_DRAW1", false, 4}, {"MAIN_FRAME_XFADE", true, 5},
    {"MAIN_FRAME_ZMAP", false, 6},
};

}  // namespace

ScreenTargets& GetScreenTargets() {
  static ScreenTargets targets;
  return targets;
}

// Kept apart from the set: neither release function below touches it.
RenderTexture& GetStageScreenTexture() {
  static RenderTexture stage;
  return stage;
}

int CreateScreenTargetSet() {
  gfx::Device* device = GetD3DDevice();
  if (!device) return 1;
  ScreenTargets& st = GetScreenTargets();
  const gfx::PresentParameters& pp = GetPresentParameters();
  const auto w = static_cast<uint32_t>(GetRenderWidth());
  const auto h = static_cast<uint32_t>(GetRenderHeight());
  if (gfx::Failed(device->CreateDepthStencilSurface(w, h, pp.autoDepthStencilFormat, pp.multiSampleType, 0, false,
                                                    &st.lpRenderZ))) {
    EngineTrace("lpRenderZ CreateDepthStencilSurfaceEx 失敗");
    return 1;
  }
  for (int i = 0; i < kScreenTargetCount; ++i) {
    const uint32_t format = kTargets[i].backBufferFormat ? pp.backBufferFormat : gfx::fmt::kA8R8G8B8;
    if (!st.targets[i].Create(w, h, format)) {
      EngineTrace("lpRenderTex[ %s ] CreateTextureEx 失敗", kTargets[i].name);
      // Also frees the depth surface and the targets already made, so a retry starts from nothing.
      ReleaseScreenTargetSet();
      return kTargets[i].failureCode;
    }
  }
  return 0;
}

void InstallScreenTargets() {
  ScreenTargets& st = GetScreenTargets();
  SetFixedTextureSlot(kFixedTextureSlotMain, st.targets[MAIN_FRAME_MAIN].texture, st.targets[MAIN_FRAME_MAIN].surface);
  SetFixedTextureSlot(kFixedTextureSlotSub, st.targets[MAIN_FRAME_SUB].texture, st.targets[MAIN_FRAME_SUB].surface);
  if (gfx::Device* device = GetD3DDevice()) {
    device->SetDepthStencilSurface(st.lpRenderZ);
    // Clear works on the bound surface, so the new depth surface has to be set first.
    device->Clear(0, nullptr, gfx::clear::kZBuffer, 0, 0.0f, 0);
  }
  StoreDefaultViewport();
}

void ReleaseScreenTargetSet() {
  ScreenTargets& st = GetScreenTargets();
  ClearFixedTextureSlots();
  // Slots that were never filled hold null, for which Release does nothing.
  for (int i = kScreenTargetRoom - 1; i >= 0; --i) st.targets[i].Release();
  ReleaseAndClear(st.lpRenderZ);
}

// Release the old set first, as the new depth surface is written straight over lpRenderZ.
int RecreateScreenTargets() {
  const int result = CreateScreenTargetSet();
  if (result == 0) InstallScreenTargets();
  return result;
}

void ReleaseScreenTargets() {
  ScreenTargets& st = GetScreenTargets();
  // The slots are emptied first so that none still names a target being released.
  ClearFixedTextureSlots();
  for (int i = kScreenTargetRoom - 1; i >= 0; --i) st.targets[i].Release();
  for (RenderTexture& t : GetEffectBuffers().m_pTexCharactor) t.Release();
  ReleaseAndClear(st.lpRenderZ);
}
