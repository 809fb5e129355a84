// The device globals, device creation with its checks and fallbacks, and the
// engine's start-up and shutdown order.
#include "engine/graphics/device.h"

#include <algorithm>
#include <optional>

#include "engine/graphics/device_holder.h"
#include "engine/graphics/engine_tick.h"
#include "engine/graphics/engine_message.h"
#include "engine/graphics/input.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/part_texture_table.h"
#include "engine/graphics/render_texture.h"
#include "engine/graphics/screen_targets.h"
#include "engine/graphics/texture_table.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance_slots.h"
#include "engine/model/view_frame_timer.h"
#include "engine/scene/caption_text.h"
#include "engine/scene/scene_tables.h"
#include "engine/scene/sprites.h"
#include "engine/sound/sound_system.h"
#include "engine/util/frame_timer.h"
#include "engine/util/trace.h"
#include "platform/os/message_box.h"

namespace {

constexpr uint32_t kShaderVersion2 = 0x0200;
constexpr uint32_t kShaderVersion3 = 0x0300;
constexpr int32_t kStartFrameRate = 300;
constexpr float kStartLightDirection[3] = {-1.0f, 1.0f, 2.0f};

struct DeviceGlobals {
  ViewWindow mainWindow = nullptr;
  gfx::Caps caps;
  gfx::PresentParameters params;
  gfx::Device* device = nullptr;
  uint32_t behaviourFlags = create::kHardwareVertexProcessing | create::kMultithreaded;
  int backBufferWidth = 1024, backBufferHeight = 768;
  int renderWidth = 1024, renderHeight = 1024;
  const char* effectFile = "data/fx/chi2.fx";
  int shaderModel3 = 0;
  int multiSampleOk[kMultiSampleTypeCount] = {};
  uint32_t multiSampleQuality[kMultiSampleTypeCount] = {};
  gfx::Viewport defaultViewport;
};

DeviceGlobals g;
std::optional<gfx::Caps> g_testCaps;

gfx::Result ReadCaps(gfx::Caps* out) {
  if (g_testCaps) {
    *out = *g_testCaps;
    return gfx::Result::Ok;
  }
  return gfx::GetAdapterCaps(out);
}

}  // namespace

// [SECTION] Sizes, caps and the device

void SetBackBufferSize(int width, int height) {
  g.backBufferWidth = width;
  g.backBufferHeight = height;
}

void SetRenderSize(int width, int height) {
  g.renderWidth = width;
  g.renderHeight = height;
}

int GetBackBufferWidth() { return g.backBufferWidth; }
int GetBackBufferHeight() { return g.backBufferHeight; }
int GetRenderWidth() { return g.renderWidth; }
int GetRenderHeight() { return g.renderHeight; }
gfx::Device* GetD3DDevice() { return g.device; }
ViewWindow GetMainWindow() { return g.mainWindow; }
gfx::PresentParameters& GetPresentParameters() { return g.params; }
uint32_t GetBehaviourFlags() { return g.behaviourFlags; }
int GetShaderModel3Flag() { return g.shaderModel3; }
const char* GetEffectFileName() { return g.effectFile; }
const gfx::Viewport& GetDefaultViewport() { return g.defaultViewport; }

void StoreDefaultViewport() {
  g.defaultViewport = gfx::Viewport{0, 0, static_cast<uint32_t>(std::max(g.backBufferWidth, 0)),
                                    static_cast<uint32_t>(std::max(g.backBufferHeight, 0)), 0.0f, 1.0f};
}

void SetDeviceCapsForTesting(const gfx::Caps* caps) {
  if (caps) {
    g_testCaps = *caps;
  } else {
    g_testCaps.reset();
  }
}

int CheckMultiSample(MultiSampleCapsRecord* record) {
  if (record) {
    ReadCaps(&record->caps);
    gfx::GetAdapterIdentifier(&record->identifier);
  }
  for (int type = 0; type < kMultiSampleTypeCount; ++type) {
    uint32_t quality = 0;
    g.multiSampleOk[type] =
        gfx::Succeeded(gfx::CheckMultiSampleType(gfx::fmt::kA8R8G8B8, true, static_cast<uint32_t>(type), &quality)) ? 1
                                                                                                                 : 0;
    g.multiSampleQuality[type] = quality;
  }
  return 1;
}

int IsMultiSampleSupported(int type) {
  return type >= 0 && type < kMultiSampleTypeCount ? g.multiSampleOk[type] : 0;
}

uint64_t ProbeVideoLevel() { return gfx::ProbeVideoMemory(); }

// [SECTION] Start-up

namespace {

// Releases what InitDirect3D made so far, each object once: a start-up that
// fails after the device exists leaves no chain, effect or device behind.
int FailStartup() {
  ShutdownEngine();
  return 0;
}

gfx::Result CreateTheDevice() {
  // The three attempts keep their flags and traces; gfx has one device kind, so a
  // later attempt can only succeed where the first met a passing failure.
  gfx::Result r = gfx::CreateDevice(g.params, g.mainWindow, g.behaviourFlags, &g.device);
  if (gfx::Succeeded(r)) return r;
  DebugLog("HAL失敗\n");
  g.behaviourFlags = create::kSoftwareVertexProcessing | create::kMultithreaded;
  r = gfx::CreateDevice(g.params, g.mainWindow, g.behaviourFlags, &g.device);
  if (gfx::Succeeded(r)) return r;
  DebugLog("HAL&softVS失敗\n");
  r = gfx::CreateDevice(g.params, g.mainWindow, g.behaviourFlags, &g.device);
  if (gfx::Succeeded(r)) return r;
  DebugLog("HEL失敗\n");
  return r;
}

}  // namespace

int InitDirect3D(ViewWindow window, void* instance, uint8_t waitForVSync) {
  g.mainWindow = window;
  if (gfx::Failed(ReadCaps(&g.caps))) return 0;
  gfx::DisplayMode mode;
  gfx::GetAdapterDisplayMode(&mode);

  gfx::PresentParameters& pp = g.params;
  pp = gfx::PresentParameters{};
  pp.backBufferWidth = static_cast<uint32_t>(g.backBufferWidth);
  pp.backBufferHeight = static_cast<uint32_t>(g.backBufferHeight);
  pp.backBufferFormat = mode.format;
  pp.backBufferCount = 0;
  pp.multiSampleType = gfx::msaa::kNone;
  pp.multiSampleQuality = 0;
  pp.deviceWindow = nullptr;
  pp.windowed = true;
  pp.enableAutoDepthStencil = true;
  pp.autoDepthStencilFormat = gfx::fmt::kD24X8;
  pp.flags = gfx::present::kFlagLockableBackBuffer;
  pp.presentationInterval = waitForVSync ? gfx::present::kIntervalDefault : gfx::present::kIntervalImmediate;

  if (g.caps.pixelShaderVersion < kShaderVersion2) {
    EngineTrace("ピクセルシェーダーバージョンが足りない");
    return 0;
  }
  g.behaviourFlags = (g.caps.vertexShaderVersion < kShaderVersion2 ? create::kMixedVertexProcessing
                                                                   : create::kHardwareVertexProcessing) |
                     create::kMultithreaded;
  const bool sm3 = g.caps.vertexShaderVersion >= kShaderVersion3 && g.caps.pixelShaderVersion >= kShaderVersion3;
  g.effectFile = sm3 ? "data/fx/chi3.fx" : "data/fx/chi2.fx";
  g.shaderModel3 = sm3 ? 1 : 0;

  if (gfx::Failed(CreateTheDevice())) {
    ShowEngineMessage("Direct3Dの初期化に失敗しました", "CreateDevice", os::MB_ICONERROR);
    return 0;
  }
  // The device's own record of its parameters (sizes the window filled in).
  g.params = g.device->PresentParams();
  CD3DDeviceHolder::SetDevice(g.device);

  if (CreateViewSwapChain(g.device) < 0) {
    ShowEngineMessage("SwapChainの初期化に失敗しました", "SwapChain", os::MB_ICONERROR);
    return FailStartup();
  }
  if (LoadMainEffect() != 0) return FailStartup();
  InitFrameTimer(kStartFrameRate);
  ResetFrameMeasures();
  InitDirectInput(instance);
  ResetMouseState();
  ResetKeyboardState();
  InitSoundSystem(window);
  if (!InitEngineTables()) return FailStartup();
  for (int view = 0; view < kViewSlotCount; ++view) ResetViewFrameTime(view);
  SetFixedTimeStep(0.0);
  for (uint32_t light : {0u, 1u})
    SetDirectionalLight(light, kStartLightDirection[0], kStartLightDirection[1], kStartLightDirection[2]);
  EngineTrace("空きVRAM[%d]\n", static_cast<int>(std::min<uint64_t>(ProbeVideoLevel(), INT32_MAX)));
  return 1;
}

int InitEngineTables() {
  ClearTextureTable();
  ResetSpriteImages();
  ResetSprites();
  CreateSpriteSystem(GetSpriteLayerWidth(), GetSpriteLayerHeight());
  ResetTextFontSelection();
  ResetLightTable();
  ResetSceneObjects();
  ResetBillboards();
  ResetCameraRecord();
  PrepareFixedTextureSlots();
  return RecreateScreenTargets() == 0 ? 1 : 0;
}

// [SECTION] Shutdown

void ShutdownEngine() {
  ReleaseSpriteSystem();
  ShutdownSoundSystem();
  ReleaseInputDevices();
  DeleteAllTextFonts();
  ReleaseAllTextures();
  ReleaseAllPartTextures();
  ReleaseScreenTargets();
  // The stage screen's instance shows the stage-screen texture through a
  // texture override; the override goes before the texture.
  SetInstanceTextureOverride(kStageScreenInstanceSlot, nullptr, nullptr);
  GetStageScreenTexture().Release();
  ReleaseMainEffect();
  for (int slot = 0; slot < kViewSlotCount; ++slot) ReleaseView(slot);
  if (g.device) {
    // The device's bindings hold references of their own; drop them first.
    g.device->SetDepthStencilSurface(nullptr);
    ReleaseAndClear(g.device);
  }
  CD3DDeviceHolder::SetDevice(nullptr);
  EndFrameTimer();
}
