// The device globals, device creation with its checks and fallbacks, and the
// engine's start-up and shutdown order.
#include "engine/graphics/device.h"

#include <algorithm>
#include <optional>

#include "engine/graphics/device_holder.h"
#include "engine/graphics/engine_message.h"
#include "engine/graphics/render_texture.h"
#include "engine/util/trace.h"
#include "platform/gfx/draw_warm_up.h"
#include "platform/os/message_box.h"

namespace {

// The major version sits above the low byte, so plain integer comparison puts the versions in
// order.
constexpr uint32_t kShaderVersion2 = 0x0200;
constexpr uint32_t kShaderVersion3 = 0x0300;

// The values here hold until the setters or CreateEngineDevice replace them; the device pointer
// stays null until a creation succeeds.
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

// Both CheckMultiSample and CreateEngineDevice read their caps here, so test caps steer the shader
// checks, while display mode and multisample queries still go to the adapter.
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
// Hands out the live structure, so writes through the reference change the stored parameters;
// CreateEngineDevice resets them before filling them in.
gfx::PresentParameters& GetPresentParameters() { return g.params; }
uint32_t GetBehaviourFlags() { return g.behaviourFlags; }
int GetShaderModel3Flag() { return g.shaderModel3; }
const char* GetEffectFileName() { return g.effectFile; }
const gfx::Viewport& GetDefaultViewport() { return g.defaultViewport; }

void StoreDefaultViewport() {
  // Negative sizes are clamped before the cast, because -1 as an unsigned 32-bit value would
  // become 4294967295.
  g.defaultViewport = gfx::Viewport{0, 0, static_cast<uint32_t>(std::max(g.backBufferWidth, 0)),
                                    static_cast<uint32_t>(std::max(g.backBufferHeight, 0)), 0.0f, 1.0f};
}

// The caps are copied, so the caller's structure may go away afterwards; null returns to the
// adapter's real caps.
void SetDeviceCapsForTesting(const gfx::Caps* caps) {
  if (caps) {
    g_testCaps = *caps;
  } else {
    g_testCaps.reset();
  }
}

int CheckMultiSample(MultiSampleCapsRecord* record) {
  // The record is optional: with null only the support and quality tables are refreshed.
  if (record) {
    ReadCaps(&record->caps);
    gfx::GetAdapterIdentifier(&record->identifier);
  }
  for (int type = 0; type < kMultiSampleTypeCount; ++type) {
    // Quality starts at 0 for each type, so no value from the previous type is carried over when a
    // check fails without writing one.
    uint32_t quality = 0;
    g.multiSampleOk[type] =
        gfx::Succeeded(gfx::CheckMultiSampleType(gfx::fmt::kA8R8G8B8, true, static_cast<uint32_t>(type), &quality)) ? 1
                                                                                                                 : 0;
    g.multiSampleQuality[type] = quality;
  }
  return 1;
}

int IsMultiSampleSupported(int type) {
  // Types outside the table give 0, and so does every type until CheckMultiSample has filled it.
  return type >= 0 && type < kMultiSampleTypeCount ? g.multiSampleOk[type] : 0;
}

uint64_t ProbeVideoLevel() { return gfx::ProbeVideoMemory(); }

bool IsSoftwareDevice() { return gfx::IsSoftwareRasterizer(); }

// [SECTION] Creating and releasing the device

namespace {

gfx::Result CreateTheDevice() {
  // The three attempts keep their flags and traces; gfx has one device kind, so a
  // later attempt can only succeed where the first met a passing failure.
  gfx::Result r = gfx::CreateDevice(g.params, g.mainWindow, g.behaviourFlags, &g.device);
  if (gfx::Succeeded(r)) return r;
  DebugLog("HAL失敗\n");
  // The changed flags stay in the globals, so after a fallback GetBehaviourFlags reports software
  // processing. The next CreateEngineDevice works them out from the caps again.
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

int CreateEngineDevice(ViewWindow window, uint8_t waitForVSync) {
  g.mainWindow = window;
  if (gfx::Failed(ReadCaps(&g.caps))) return 0;
  gfx::DisplayMode mode;
  gfx::GetAdapterDisplayMode(&mode);

  gfx::PresentParameters& pp = g.params;
  // Starts from fresh parameters, since a successful creation writes the device's own version back
  // into this structure.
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

  // Pixel shaders below 2.0 end the start-up, whereas vertex shaders below 2.0 only switch to
  // mixed processing. Vertex 0x0101 with pixel 0x0200 therefore goes on with mixed processing and
  // chi2.fx.
  if (g.caps.pixelShaderVersion < kShaderVersion2) {
    EngineTrace("ピクセルシェーダーバージョンが足りない");
    return 0;
  }
  g.behaviourFlags = (g.caps.vertexShaderVersion < kShaderVersion2 ? create::kMixedVertexProcessing
                                                                   : create::kHardwareVertexProcessing) |
                     create::kMultithreaded;
  // Both shader kinds must reach 3.0: vertex 0x0300 with pixel 0x0200 still gets chi2.fx and a
  // flag of 0. Effect file and flag are set together so that they agree.
  const bool sm3 = g.caps.vertexShaderVersion >= kShaderVersion3 && g.caps.pixelShaderVersion >= kShaderVersion3;
  g.effectFile = sm3 ? "data/fx/chi3.fx" : "data/fx/chi2.fx";
  g.shaderModel3 = sm3 ? 1 : 0;

  if (gfx::Failed(CreateTheDevice())) {
    ShowEngineMessage("Direct3Dの初期化に失敗しました", "CreateDevice", os::MB_ICONERROR);
    return 0;
  }
  // The device's own record of its parameters (sizes the window filled in).
  g.params = g.device->PresentParams();
  // The holder is given the same pointer as the globals, so both have to change together;
  // ReleaseEngineDevice sets it back to null.
  CD3DDeviceHolder::SetDevice(g.device);
  return 1;
}

void ReleaseEngineDevice() {
  // The workers compiling ahead end before the device goes.
  gfx::StopDrawWarmUp();
  // Without a device, after a failed creation for instance, the release is skipped, yet the
  // warm-up is still stopped and the holder still cleared.
  if (g.device) {
    // The device's bindings hold references of their own; drop them first.
    g.device->SetDepthStencilSurface(nullptr);
    ReleaseAndClear(g.device);
  }
  CD3DDeviceHolder::SetDevice(nullptr);
}
