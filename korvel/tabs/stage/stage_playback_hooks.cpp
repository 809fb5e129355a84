/*
 * Fills playback's weather hooks with lambdas that check an event's numbers and then drive the
 * stage environment; the particle step takes no event.
 */
#include "korvel/tabs/stage/stage_playback_hooks.h"

#include "korvel/tabs/stage/engine_stage_port.h"
#include "korvel/timeline/tracks/play_track.h"

namespace korvel::tabs {

namespace {

bool HasWeather(const timeline::PlayTrackItem& e) { return e.param0 >= 0 && e.param0 < kWeatherKinds; }
bool HasWeatherAndTime(const timeline::PlayTrackItem& e) {
  return HasWeather(e) && e.param1 >= 0 && e.param1 < kTimesOfDay;
}

}  // namespace

void LinkWeatherEventsToStage(timeline::EngineSceneHooks& hooks, StageEnvironment& environment) {
  // The lambdas keep this pointer, so the environment has to outlive the hooks.
  StageEnvironment* env = &environment;
  hooks.applyTimeAndWeather = [env](const timeline::PlayTrackItem& e) {
    if (HasWeatherAndTime(e)) env->ApplyTimeAndWeather(e.param1, e.param0);
  };
  // Beginning a change passes on the weather alone, so param1 may be out of range here.
  hooks.beginTimeWeatherChange = [env](const timeline::PlayTrackItem& e) {
    if (HasWeather(e)) env->BeginTimeWeatherChange(e.param0);
  };
  hooks.blendTimeAndWeather = [env](const timeline::PlayTrackItem& e, double progress) {
    if (HasWeatherAndTime(e)) env->BlendTimeAndWeather(e.param1, e.param0, static_cast<float>(progress));
  };
  hooks.updateWeatherParticles = [] { StepWeatherParticles(); };
}

}  // namespace korvel::tabs
