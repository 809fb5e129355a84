#include "engine/scene/weather_presets.h"

#include "engine/graphics/texture_table.h"
#include "engine/scene/sprite_table.h"
#include "engine/scene/weather.h"

namespace {

constexpr int kCurrentSlot = 1;  // texture slot of the weather being shown
constexpr int kChangeSlot = 2;   // texture slot of a weather being changed to
const d3dx::Vector3 kVolumeMin{-50, 0, -150};
const d3dx::Vector3 kVolumeMax{50, 50, 50};

const char* const kRain[3] = {"data/eff/Weather/effect_rain_01.tga", nullptr, nullptr};
const char* const kSnow[3] = {"data/eff/Weather/effect_snow_01.tga", "data/eff/Weather/effect_snow_02.tga",
                              "data/eff/Weather/effect_snow_03.tga"};
const char* const kPetals = "data/eff/Weather/effect_cherryb.tga";

struct Preset {
  const char* const* names;  // particles from texture files (rain, snow)
  const char* confetti;      // petals' texture file; null for confetti; "" loads nothing
  bool confettiLike;
  int16_t width, height;  // sprite size (particles) or billboard size x 100 (confetti)
  int count, mode;
  d3dx::Vector3 rotation;
  double step;
  int kind, rate;
};

// Index 0 (no weather) has no configuration.
const Preset kPresets[kWeatherPresetCount] = {
    {},
    {kRain, nullptr, false, 1, 3, 1024, 1, {0, 0, 15}, 1.0, kWeatherRain, 1000},
    {kSnow, nullptr, false, 1, 1, 512, 2, {0, 0, 0}, 0.1, kWeatherSnow, 150},
    {nullptr, nullptr, true, 50, 50, 512, 0, {0, 0, 0}, 0.2, kWeatherPetals, 1000},
    {nullptr, kPetals, true, 50, 50, 512, 0, {0, 0, 0}, 0.2, kWeatherPetals, 1000},
    // What 5 and 6 show is not decided yet: petals with whatever the slot holds.
    {nullptr, "", true, 50, 50, 512, 0, {0, 0, 0}, 0.2, kWeatherPetals, 1000},
    {nullptr, "", true, 50, 50, 512, 0, {0, 0, 0}, 0.2, kWeatherPetals, 1000},
};

}  // namespace

bool StartWeatherPreset(int w) {
  if (w < 0 || w >= kWeatherPresetCount) return false;
  CParticleEmitter& e = WeatherEmitter();
  if (w == 0) {
    e.Clear();
    ReleaseTextureSlot(kCurrentSlot);
    SetSpriteImageSize(kWeatherImage, 0, 0);
    return true;
  }
  const Preset& p = kPresets[w];
  if (p.confettiLike)
    e.StartConfetti(p.count, kCurrentSlot, p.confetti, p.width / 100.0, p.height / 100.0);
  else
    e.StartParticles(p.names, kCurrentSlot, p.width, p.height, p.count, p.mode);
  e.Configure(kVolumeMin, kVolumeMax, p.rotation, p.step, p.kind, p.rate);
  return true;
}

bool BeginWeatherPresetTransition(int w) {
  if (w < 0 || w >= kWeatherPresetCount) return false;
  CParticleEmitter& e = WeatherEmitter();
  if (w == 0) {
    // Choice: a change to no weather keeps the particles there are, without a
    // picture of its own, so that they leave as they fall out.
    const int count = e.Current().count;
    e.BeginTransition(nullptr, kChangeSlot, 0, 0, count, 0);
    e.ConfigureNext(kVolumeMin, kVolumeMax, {0, 0, 0}, 1.0, kWeatherNone, 1000);
    return true;
  }
  const Preset& p = kPresets[w];
  if (p.confettiLike)
    e.BeginConfettiTransition(p.count, kChangeSlot, p.confetti, p.width / 100.0, p.height / 100.0);
  else
    e.BeginTransition(p.names, kChangeSlot, p.width, p.height, p.count, p.mode);
  e.ConfigureNext(kVolumeMin, kVolumeMax, p.rotation, p.step, p.kind, p.rate);
  return true;
}
