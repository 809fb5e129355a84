// Device loss, reset and the resize pair: the one place that releases every
// default-pool object the engine owns, resets the device and rebuilds.
//
// [SECTION] Release phase   - ReleaseDeviceObjects
// [SECTION] Rebuild phase   - RebuildDeviceObjects
// [SECTION] Entry points    - CheckDeviceLost, IsDeviceLost, ReleaseRenderTargets, CreateRenderTargets
#include "engine/runtime/device_loss.h"

#include <string>

#include "engine/graphics/device.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_message.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/mesh_shadow_targets.h"
#include "engine/graphics/screen_targets.h"
#include "engine/graphics/view_slots.h"
#include "engine/limits.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/render/scene_background.h"
#include "engine/scene/caption_text.h"
#include "engine/scene/debug_text.h"
#include "engine/scene/sprites.h"
#include "engine/util/quit_request.h"
#include "engine/util/trace.h"
#include "platform/gfx/device.h"
#include "platform/os/message_box.h"

namespace {

constexpr const char* kLossMemoryText = "デバイスロストからメモリの再確保に失敗しました.起動を継続できません";
constexpr const char* kLossTitle = "デバイスロスト";

bool g_deviceLost = false;

// What differs between recovering from a loss and the caller-driven resize pair.
enum class Mode { Loss, Resize };

// [SECTION] Release phase

void ReleaseMeshTargetsKeepingFlags() {
  for (int i = 0; i < kMeshSlotTableSize; ++i) {
    MeshShadowTargets* t = GetMeshShadowTargets(i);
    if (!t) continue;
    if (t->hasShadowTex) t->m_pShadowTex.Release();
    if (t->hasShadowTexSub) t->m_pShadowTexSub.Release();
  }
}

void ReleaseCharacterBuffers() {
  for (RenderTexture& t : GetEffectBuffers().m_pTexCharactor) t.Release();
}

void ReleaseDeviceObjects(Mode mode) {
  EffectBufferSet& b = GetEffectBuffers();
  ReleaseMeshTargetsKeepingFlags();

  ReleaseAndClear(b.MultiSampleTarget);
  ReleaseAndClear(b.MultiSampleTarget2);
  ReleaseAndClear(b.MultiSampleDepth);
  b.FadeLayerTexture.Release();
  b.PixelTexture.Release();

  ReleaseAndClear(b.m_pTexSceneNative.surface);
  ReleaseAndClear(b.m_pTexSceneNative2.surface);
  if (mode == Mode::Loss) {
    ReleaseCharacterBuffers();
    // The stage screen's instance shows the stage-screen texture through a
    // texture override; the override goes before the texture.
    SetInstanceTextureOverride(kStageScreenInstanceSlot, nullptr, nullptr);
    GetStageScreenTexture().Release();
  }
  ReleaseAndClear(b.lpRenderZ_Native);
  ReleaseAndClear(b.m_pTexSceneNative2.texture);
  ReleaseAndClear(b.m_pTexSceneNative.texture);

  for (RenderTexture& t : b.m_pPostTex) t.Release();
  for (RenderTexture& t : b.m_apTexStar) t.Release();
  b.m_pTexStarSource.Release();
  b.m_pTexBrightPass.Release();
  b.m_pTexSceneScaled.Release();
  ReleaseAndClear(b.lpRenderZ_Scene);
  b.m_pSurfScene.Release();
  ReleaseAndClear(b.m_pZ);

  ReleaseScreenTargetSet();
  if (mode == Mode::Resize) ReleaseCharacterBuffers();

  MainEffect::OnLostDevice();
  ReleaseSpriteLayer();
  ReleaseSceneBackground();
  SpriteOnLostDevice();
  ReleaseViewSwapChains();
  if (mode == Mode::Loss) {
    ReleaseAllTextEntries();
    ReleaseDebugFont();
  }
}

// [SECTION] Rebuild phase

// Gives up after a loss: the engine cannot go on without these buffers.
int GiveUp() {
  ShowEngineMessage(kLossMemoryText, kLossTitle, os::MB_OK);
  PostQuitMessage(0);
  return 0;
}

// Records a failure: after a loss it switches the effect off, after a resize it
// is only traced.
void OptionalFailed(Mode mode, uint8_t& readyFlag, const char* what) {
  EngineTrace("%s CreateTextureEx 失敗", what);
  if (mode == Mode::Loss) readyFlag = 0;
}

void RecreateMeshTargets(Mode mode) {
  for (int i = 0; i < kMeshSlotTableSize; ++i) {
    MeshShadowTargets* t = GetMeshShadowTargets(i);
    if (!t) continue;
    const auto w = static_cast<uint32_t>(ShadowMapWidth), h = static_cast<uint32_t>(ShadowMapHeight);
    if (t->hasShadowTex && !t->m_pShadowTex.Create(w, h, gfx::fmt::kA8R8G8B8))
      OptionalFailed(mode, t->hasShadowTex, "m_pShadowTex");
    if (t->hasShadowTexSub && !t->m_pShadowTexSub.Create(w, h, gfx::fmt::kA8R8G8B8))
      OptionalFailed(mode, t->hasShadowTexSub, "m_pShadowTexSub");
  }
}

// The anti-aliasing buffers at the current factors; after a loss a failure
// lowers the factor 4 -> 2 -> 1 and gives up at 1. False means give up.
bool RecreateAntiAliasBuffers(Mode mode) {
  for (;;) {
    if (CreateAntiAliasBuffers(false)) return true;
    if (mode == Mode::Resize) return true;  // traced by the attempt
    if (AntiAliasFactorX <= 1) return false;
    AntiAliasFactorX = AntiAliasFactorY = AntiAliasFactorX >= 4 ? 2 : 1;
  }
}

int RebuildDeviceObjects(Mode mode) {
  EngineTrace("realloc start");
  bool ok = true;
  RecreateViewSwapChains();
  SpriteOnResetDevice();
  if (!RecreateSpriteLayer()) ok = false;
  MainEffect::OnResetDevice();

  CreateMultiSampleTargets();
  CreateFadeLayerTexture();
  CreatePixelTexture();

  if (CreateScreenTargetSet() != 0) ok = false;
  if (!ok && mode == Mode::Loss) return GiveUp();
  InstallScreenTargets();

  if (ShadowReady == 1 && !CreateShadowDepth()) OptionalFailed(mode, ShadowReady, "m_pZ");
  if (HdrReady == 1 && !CreateHdrChain()) OptionalFailed(mode, HdrReady, "HDR");
  if (DepthOfFieldReady == 1 && !CreateDepthOfFieldMaps()) OptionalFailed(mode, DepthOfFieldReady, "m_pPostTex");
  if (!RecreateAntiAliasBuffers(mode)) return GiveUp();
  RecreateMeshTargets(mode);
  if (mode == Mode::Loss) RecreateDebugFont();
  EngineTrace("realloc end");
  return 1;
}

// A refused reset says so on the debug output and names every default-pool
// object still held, which is what refuses it; a reset retried each tick
// against the same objects says it once.
std::string g_lastResetError;

gfx::Result ResetDevice(gfx::Device* device, gfx::PresentParameters* params) {
  const gfx::Result r = device->Reset(params);
  if (gfx::Succeeded(r)) {
    g_lastResetError.clear();
    return r;
  }
  std::string line = "reset error";
  const std::string held = device->DescribeLiveDefaultPoolObjects();
  if (!held.empty())
    line += ": " + std::to_string(device->LiveDefaultPoolObjects()) + " default-pool objects still held: " + held;
  if (line != g_lastResetError) DebugLog("%s\n", line.c_str());
  g_lastResetError = line;
  return r;
}

}  // namespace

// [SECTION] Entry points

int CheckDeviceLost() {
  gfx::Device* device = GetD3DDevice();
  if (!device) return 0;
  const gfx::Result level = device->TestCooperativeLevel();
  if (level == gfx::Result::Ok) {
    g_deviceLost = false;
    return 0;
  }
  g_deviceLost = true;
  if (level == gfx::Result::DeviceLost) return 0;
  ReleaseDeviceObjects(Mode::Loss);
  if (gfx::Failed(ResetDevice(device, &GetPresentParameters()))) return 0;
  // After giving up the flag stays set: nothing may draw while the program ends.
  const int rebuilt = RebuildDeviceObjects(Mode::Loss);
  if (rebuilt) g_deviceLost = false;
  return rebuilt;
}

bool IsDeviceLost() { return g_deviceLost; }

void ResetDeviceLostFlag() { g_deviceLost = false; }

int ReleaseRenderTargets() {
  gfx::Device* device = GetD3DDevice();
  if (!device) return 0;
  EngineTrace("free device start");
  ReleaseDeviceObjects(Mode::Resize);
  if (gfx::Failed(ResetDevice(device, &GetPresentParameters()))) return 0;
  EngineTrace("free device end");
  return 1;
}

int CreateRenderTargets() {
  gfx::Device* device = GetD3DDevice();
  if (!device) return 0;
  gfx::PresentParameters& pp = GetPresentParameters();
  pp.backBufferWidth = static_cast<uint32_t>(GetBackBufferWidth());
  pp.backBufferHeight = static_cast<uint32_t>(GetBackBufferHeight());
  if (gfx::Failed(ResetDevice(device, &pp))) return 0;
  return RebuildDeviceObjects(Mode::Resize);
}
