#pragma once
// The stage environment's engine: the directional lights, the renderer's
// shadow values, the weather presets and their particle emitter, and the
// light moods of the time of day.
#include "korvel/tabs/stage/stage_environment.h"

namespace korvel::tabs {

class EngineStagePort final : public StageEnginePort {
 public:
  void SetDirectionalLight(int light, const d3dx::Vector3& direction) override;
  void SetShadowParams(const StageShadowParams& params) override;
  void StartWeather(int weather) override;
  void BeginWeatherChange(int weather) override;
  void SetParticleCount(int count) override;
  void SetBlendRatio(float ratio) override;
  void SetSpawnAllNext(int on) override;
  void FinishWeatherChange(int weather) override;
  void MarkWeatherReady() override;
  void SetWeatherEnabled(int on) override;
  void SetWeatherLighting(int time) override;
  void BlendWeatherLighting(int target, int source, float ratio) override;
};

// Moves the weather particles one step (the scene at a position steps them
// through a gradual change).
void StepWeatherParticles();

}  // namespace korvel::tabs
