#include "korvel/tabs/stage/engine_stage_port.h"

#include "engine/graphics/texture_table.h"
#include "engine/model/instance/shadow_view_settings.h"
#include "engine/scene/weather.h"
#include "engine/scene/weather_lighting.h"
#include "engine/scene/weather_presets.h"
#include "engine/view/lights.h"
#include "korvel/scene/scene_state.h"

namespace korvel::tabs {

namespace {
constexpr int kChangeTextureSlot = 2;  // the textures of a weather being changed to
}

void EngineStagePort::SetDirectionalLight(int light, const d3dx::Vector3& d) {
  ::SetDirectionalLight(static_cast<uint32_t>(light), d.x, d.y, d.z);
}

void EngineStagePort::SetShadowParams(const StageShadowParams& p) {
  ShadowViewSettings& s = GetShadowViewSettings();
  s.objectWadj = p.wadj[0];
  s.characterWadj = p.wadj[1];
  s.objectSimasima = p.simasima[0];
  s.characterSimasima = p.simasima[1];
  // The shadow pass reads the renderer's copy of the distances.
  s.objectLightDistance = p.rendererDistance[0];
  s.characterLightDistance = p.rendererDistance[1];
}

void EngineStagePort::StartWeather(int weather) {
  StartWeatherPreset(weather);
  // A clear sky also lets go of a change's textures that were still held.
  if (weather == 0) ReleaseTextureSlot(kChangeTextureSlot);
}

void EngineStagePort::BeginWeatherChange(int weather) {
  // A change to a clear sky is a change too: the emitter lowers the count of
  // a pending change only, so the particles there are thin out as they fall.
  BeginWeatherPresetTransition(weather);
}

void EngineStagePort::SetParticleCount(int count) { WeatherEmitter().SetTransitionCount(count); }
void EngineStagePort::SetBlendRatio(float ratio) { WeatherEmitter().SetTransitionProgress(ratio); }
void EngineStagePort::SetSpawnAllNext(int on) { WeatherEmitter().SetTransitionForced(on); }

void EngineStagePort::FinishWeatherChange(int weather) {
  if (weather == 0) {
    // The change ends, then as the immediate clear: particles, textures and
    // sprite all go.
    WeatherEmitter().CompleteTransition();
    StartWeather(0);
    return;
  }
  // The emitter moves the next set's texture into the shown set's slot, so
  // the next change loads into a slot nothing draws with.
  WeatherEmitter().CompleteTransition();
}

void EngineStagePort::MarkWeatherReady() { korvel::MarkWeatherReady(); }
void EngineStagePort::SetWeatherEnabled(int on) { korvel::SetWeatherEnabled(on); }
void EngineStagePort::SetWeatherLighting(int time) { ::SetWeatherLighting(time); }
void EngineStagePort::BlendWeatherLighting(int target, int source, float ratio) {
  ::BlendWeatherLighting(target, source, ratio);
}

void StepWeatherParticles() { WeatherEmitter().Update(); }

}  // namespace korvel::tabs
