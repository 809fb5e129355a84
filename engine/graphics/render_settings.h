#pragma once
// The preview's picture-quality switches, kept in the registry store under the
// editor's key (every value a REG_DWORD), and the render state derived from them:
// the multisample type, the anti-aliasing factors and the shadow map size.
#include <cstdint>

// Registry value names in the first column of each comment. "AntiAliasX" and
// "AntiAliasY" are the factors AntiAliasFactorX/Y kept with the effect buffers.
struct RenderSettings {
  uint8_t HdrSetting = 0;            // "HDR"
  uint8_t ShadowSetting = 0;         // "Shadow"
  uint8_t SoftShadowSetting = 0;     // "SoftShadow"
  uint8_t RoundShadowSetting = 0;    // "RoundShadow"
  uint8_t DepthSetting = 0;          // "Depth"
  uint8_t SoftFilterSetting = 0;     // "SoftFilter"
  uint8_t AntiAliasSetting = 0;      // "AntiAlias"
  int32_t AntiAliasType = 0;         // "AntiAliasType": 0/1 supersampled, 2/3/4 device 2/4/8 samples
  uint8_t BlurSetting = 0;           // "Blur"
  uint8_t FpsDisplaySetting = 0;     // "FPS"
};

// The engine's settings (one set per process).
RenderSettings& GetRenderSettings();

// The six byte-sized render switches that other modules address by number:
// 0 Shadow, 1 SoftShadow, 2 HDR, 3 Depth, 4 SoftFilter, 5 AntiAlias (the
// settings fields above). The setter returns the previous value; any other
// number does nothing and returns 0.
uint8_t SetEngineSwitch(int which, uint8_t value);
uint8_t GetEngineSwitch(int which);

// Reads value into *value: 0 read; 1 missing (or not a DWORD) and created from
// the current *value; 2 creating it failed (traced).
int RegLoadDword(const char* keyPath, const char* name, int* value);
// The same for a flag stored as a DWORD: it reads as 1 only when the stored value
// is exactly 1; a missing value is created from the flag (0 or 1).
int RegLoadBool(const char* keyPath, const char* name, uint8_t* flag);
// Writes a REG_DWORD: 0, or 2 on failure (traced).
int RegSaveDword(const char* keyPath, const char* name, const int* value);
int RegSaveBool(const char* keyPath, const char* name, const uint8_t* flag);
// 1 when a 4-byte REG_DWORD value can be read, else 0.
int RegValueExists(const char* keyPath, const char* name);

// Loads the twelve settings (creating missing values from the current fields) and
// turns the anti-aliasing choice into factors and a multisample type. 0, or 1 when
// a missing value could not be created (the rest keep their current values).
int LoadRenderSettings(const char* keyPath);
// Writes all twelve values from the fields.
void SaveRenderSettings(const char* keyPath);

// Derived render state.
void SetMultiSampleType(int type);
int GetMultiSampleType();
int GetMultiSampleQuality();  // always 0
void SetMultiSampleFlag(int mode);
int GetMultiSampleFlag();
// Setting the width also passes width / 20 on as the skinned meshes' shadow-map scale.
void SetShadowMapWidth(int width);
void SetShadowMapHeight(int height);
int GetShadowMapWidth();
int GetShadowMapHeight();

// Puts the settings and the derived state back to their start values (tests).
void ResetRenderSettings();
