/*
 * Keeps the picture-quality settings and moves them between g_settings and the registry.
 * LoadRenderSettings reads the values through RegLoadBool and RegLoadDword, which store the
 * current value when none can be read, and then derives the multisample mode, sample type and
 * supersampling factors. Those factors, the sample type and the shadow map size are variables
 * shared with the effect buffers, so a change here is seen there. SaveRenderSettings writes the
 * same twelve names back.
 */
#include "engine/graphics/render_settings.h"

#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/render_hooks.h"
#include "engine/util/registry.h"
#include "engine/util/trace.h"

namespace {

RenderSettings g_settings;

int g_multiSampleMode = 0;

// Returns the failure code itself, so that a caller can trace and return in one expression.
int TraceWriteFailure(const char* name) {
  EngineTrace("レジストリに %s の書き込みに失敗しました。", name);
  return 2;
}

}  // namespace

RenderSettings& GetRenderSettings() { return g_settings; }

namespace {
// The one mapping from number to field, used by both the getter and the setter. Other modules pass
// these numbers, so their order must stay. RoundShadow, Blur and FPS have no number.
uint8_t* EngineSwitch(int which) {
  switch (which) {
    case 0: return &g_settings.ShadowSetting;
    case 1: return &g_settings.SoftShadowSetting;
    case 2: return &g_settings.HdrSetting;
    case 3: return &g_settings.DepthSetting;
    case 4: return &g_settings.SoftFilterSetting;
    case 5: return &g_settings.AntiAliasSetting;
    default: return nullptr;
  }
}
}  // namespace

uint8_t SetEngineSwitch(int which, uint8_t value) {
  uint8_t* s = EngineSwitch(which);
  if (!s) return 0;
  const uint8_t previous = *s;
  *s = value;
  return previous;
}

uint8_t GetEngineSwitch(int which) {
  const uint8_t* s = EngineSwitch(which);
  return s ? *s : 0;
}

int RegLoadDword(const char* keyPath, const char* name, int* value) {
  // Read into a separate variable so that *value still holds the default to store if the read
  // fails.
  uint32_t stored = 0;
  if (ReadRegDword(keyPath, name, &stored) == kRegValueCopied) {
    *value = static_cast<int>(stored);
    return 0;
  }
  // Missing, or present with another type or size: either way the value the
  // engine holds now is what gets stored.
  if (!WriteRegDword(keyPath, name, static_cast<uint32_t>(*value))) return TraceWriteFailure(name);
  return 1;
}

int RegLoadBool(const char* keyPath, const char* name, uint8_t* flag) {
  int v = *flag != 0 ? 1 : 0;
  const int r = RegLoadDword(keyPath, name, &v);
  // Only a value really read changes the flag: a stored 1 gives 1, a stored 2 gives 0. After a
  // result of 1 or 2 the flag stays as it was.
  if (r == 0) *flag = v == 1 ? 1 : 0;
  return r;
}

int RegSaveDword(const char* keyPath, const char* name, const int* value) {
  return WriteRegDword(keyPath, name, static_cast<uint32_t>(*value)) ? 0 : TraceWriteFailure(name);
}

int RegSaveBool(const char* keyPath, const char* name, const uint8_t* flag) {
  const int v = *flag;
  return RegSaveDword(keyPath, name, &v);
}

// Unlike the loaders, this only looks and does not create a missing value.
int RegValueExists(const char* keyPath, const char* name) {
  uint32_t v = 0;
  return ReadRegDword(keyPath, name, &v) == kRegValueCopied ? 1 : 0;
}

int LoadRenderSettings(const char* keyPath) {
  RenderSettings& s = g_settings;
  const struct {
    const char* name;
    uint8_t* flag;
  } flags[] = {{"HDR", &s.HdrSetting},     {"Shadow", &s.ShadowSetting},         {"SoftShadow", &s.SoftShadowSetting},
               {"RoundShadow", &s.RoundShadowSetting}, {"Depth", &s.DepthSetting}, {"SoftFilter", &s.SoftFilterSetting},
               {"AntiAlias", &s.AntiAliasSetting}};
  // Result 1 means a default was stored and loading goes on; only 2 stops it, leaving the settings
  // after that point unread.
  for (const auto& f : flags)
    if (RegLoadBool(keyPath, f.name, f.flag) == 2) return 1;
  if (RegLoadDword(keyPath, "AntiAliasX", &AntiAliasFactorX) == 2) return 1;
  if (RegLoadDword(keyPath, "AntiAliasType", &s.AntiAliasType) == 2) return 1;

  // With anti-aliasing off, the AntiAliasX value just read is dropped in favour of 1. The registry
  // keeps its own value until the settings are saved.
  if (s.AntiAliasSetting == 0) {
    AntiAliasFactorX = AntiAliasFactorY = 1;
    MultiSampleType = 0;
  }
  switch (s.AntiAliasType) {
    case 0:
      g_multiSampleMode = 0;
      MultiSampleType = 0;
      break;
    case 1:
      g_multiSampleMode = 1;
      MultiSampleType = 0;
      break;
    case 2:
    case 3:
    case 4: {
      // Type 3, for example, asks for 4 samples. If the device supports them, the mode becomes 1
      // and the sample type 4; both factors become 1 either way, as these types do not
      // supersample.
      const int samples = s.AntiAliasType == 2 ? 2 : s.AntiAliasType == 3 ? 4 : 8;
      if (HookIsMultiSampleSupported(samples)) {
        g_multiSampleMode = 1;
        MultiSampleType = samples;
      } else {
        // Switched off in memory only; the registry still says on until SaveRenderSettings runs.
        s.AntiAliasSetting = 0;
      }
      AntiAliasFactorX = AntiAliasFactorY = 1;
      break;
    }
    default: break;
  }
  // Read after the decisions above: a stored Y replaces the one just chosen.
  if (RegLoadDword(keyPath, "AntiAliasY", &AntiAliasFactorY) == 2) return 1;
  if (RegLoadBool(keyPath, "Blur", &s.BlurSetting) == 2) return 1;
  if (RegLoadBool(keyPath, "FPS", &s.FpsDisplaySetting) == 2) return 1;
  return 0;
}

void SaveRenderSettings(const char* keyPath) {
  const RenderSettings& s = g_settings;
  RegSaveBool(keyPath, "HDR", &s.HdrSetting);
  RegSaveBool(keyPath, "Shadow", &s.ShadowSetting);
  RegSaveBool(keyPath, "SoftShadow", &s.SoftShadowSetting);
  RegSaveBool(keyPath, "RoundShadow", &s.RoundShadowSetting);
  RegSaveBool(keyPath, "Depth", &s.DepthSetting);
  RegSaveBool(keyPath, "SoftFilter", &s.SoftFilterSetting);
  RegSaveBool(keyPath, "AntiAlias", &s.AntiAliasSetting);
  RegSaveDword(keyPath, "AntiAliasX", &AntiAliasFactorX);
  RegSaveDword(keyPath, "AntiAliasType", &s.AntiAliasType);
  RegSaveDword(keyPath, "AntiAliasY", &AntiAliasFactorY);
  RegSaveBool(keyPath, "Blur", &s.BlurSetting);
  RegSaveBool(keyPath, "FPS", &s.FpsDisplaySetting);
}

void SetMultiSampleType(int type) { MultiSampleType = type; }
int GetMultiSampleType() { return MultiSampleType; }
int GetMultiSampleQuality() { return MultiSampleQuality; }
void SetMultiSampleFlag(int mode) { g_multiSampleMode = mode; }
int GetMultiSampleFlag() { return g_multiSampleMode; }

void SetShadowMapWidth(int width) {
  ShadowMapWidth = width;
  // A width of 512 gives a scale of 25.6. The height has no part in it.
  HookSetShadowMapScale(static_cast<float>(width) / 20.0f);
}
void SetShadowMapHeight(int height) { ShadowMapHeight = height; }
int GetShadowMapWidth() { return ShadowMapWidth; }
int GetShadowMapHeight() { return ShadowMapHeight; }

void ResetRenderSettings() {
  g_settings = RenderSettings{};
  AntiAliasFactorX = AntiAliasFactorY = 4;
  MultiSampleType = 0;
  g_multiSampleMode = 0;
  ShadowMapWidth = ShadowMapHeight = 512;
}
