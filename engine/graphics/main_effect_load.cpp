#include "engine/graphics/main_effect.h"

#include <string>

#include "engine/graphics/device.h"
#include "engine/package/data_file.h"
#include "platform/d3dx/result.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"

// The effect compiler is not built yet: loading reads the effect file (packaged
// files first) to learn that it is there, and keeps no effect object.
namespace {
bool g_loaded = false;
}  // namespace

int LoadMainEffect() {
  ReleaseMainEffect();
  const char* name = GetEffectFileName();
  char* data = nullptr;
  uint32_t size = 0;
  if (d3dx::Failed(LoadDataFile(name, &data, &size))) {
    os::ShowMessageBox("Effect File Load Error", name, os::MB_ICONERROR);
    return 1;
  }
  FreeDataFile(&data);
  g_loaded = true;
  return 0;
}

void ReleaseMainEffect() { g_loaded = false; }

bool IsMainEffectLoaded() { return g_loaded; }

int32_t MainEffect::OnLostDevice() { return g_loaded ? d3dx::S_OK : d3dx::D3DERR_INVALIDCALL; }

int32_t MainEffect::OnResetDevice() { return g_loaded ? d3dx::S_OK : d3dx::D3DERR_INVALIDCALL; }
