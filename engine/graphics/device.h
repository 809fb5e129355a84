// The engine's one rendering device: its creation and release, sizes and caps.
// Start-up and shutdown of the whole engine around it are in
// engine/runtime/engine_startup.h.
//
// One set of device globals per process, used from the user-interface thread
// only: the device, its present parameters, the back-buffer and render sizes, the
// capability flags, the effect file name, and the screen targets
// (screen_targets.h). Windows are the gfx present targets (a Qt widget in the
// programs, a sink in tests); the adapter queries of gfx stand in for the
// Direct3D object, which therefore has nothing to release.
#pragma once

#include <cstdint>

#include "engine/limits.h"
#include "platform/gfx/adapter.h"
#include "platform/gfx/device.h"
#include "platform/gfx/present_target.h"
#include "platform/gfx/types.h"

using ViewWindow = gfx::PresentTarget*;

// What CheckMultiSample fills: the adapter's caps and identifier.
struct MultiSampleCapsRecord {
  gfx::Caps caps;
  gfx::AdapterIdentifier identifier;
};

// Reads the adapter's caps, chooses the effect file and creates the device with
// the engine's present parameters (engine_startup.h's InitDirect3D calls it
// first); 1 on success, 0 on failure (after the message box when creation fails).
int CreateEngineDevice(ViewWindow window, uint8_t waitForVSync);
// Releases the device and clears the device holder (harmless without a device).
void ReleaseEngineDevice();

// Sizes taking effect at the next device creation or reset.
void SetBackBufferSize(int width, int height);
void SetRenderSize(int width, int height);
int GetBackBufferWidth();
int GetBackBufferHeight();
int GetRenderWidth();
int GetRenderHeight();

// The device (null before InitDirect3D and after ShutdownEngine).
gfx::Device* GetD3DDevice();
// The main window InitDirect3D was given.
ViewWindow GetMainWindow();
// The engine's present parameters (as created, updated by resets).
gfx::PresentParameters& GetPresentParameters();
// The flags of the last device creation attempt.
uint32_t GetBehaviourFlags();

// Fills record with the adapter's caps and identifier and records which
// multisample types 0..16 are usable; 1.
int CheckMultiSample(MultiSampleCapsRecord* record);
// 1 when type was found usable by CheckMultiSample, else 0.
int IsMultiSampleSupported(int type);
// 1 when vertex and pixel shaders are both at least version 3.0.
int GetShaderModel3Flag();
// "data/fx/chi2.fx", or "data/fx/chi3.fx" on a shader-model-3 device.
const char* GetEffectFileName();
// Estimated free local video memory in bytes (64-bit: nothing here wraps).
uint64_t ProbeVideoLevel();
// True when the device draws on the processor (a software rasteriser).
bool IsSoftwareDevice();


// The engine's default viewport (0, 0, back-buffer size, Z 0..1); Store sets it
// from the current back-buffer size.
const gfx::Viewport& GetDefaultViewport();
void StoreDefaultViewport();

// Behaviour flag bits (recorded only: gfx has one way of processing vertices).
namespace create {
inline constexpr uint32_t kSoftwareVertexProcessing = 0x20;
inline constexpr uint32_t kHardwareVertexProcessing = 0x40;
inline constexpr uint32_t kMixedVertexProcessing = 0x80;
inline constexpr uint32_t kMultithreaded = 0x4;
}  // namespace create

// Test hook: the caps CreateEngineDevice reads instead of the adapter's (nullptr restores).
void SetDeviceCapsForTesting(const gfx::Caps* caps);
