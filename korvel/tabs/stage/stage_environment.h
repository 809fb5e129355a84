#pragma once
// The stage's time of day and weather as engine state: the two directional
// lights, the shadow values of the renderer's two object groups and the
// weather particles, taken from a stage row of the catalogue. The stage page
// applies a preset at once; playback applies weather events at once or as a
// gradual change over the event's length. No widgets: playback calls this
// from its own thread inside a playback step, which holds the frame lock; the
// page's own calls take the same lock (SetLock), so the two never interleave.
#include <array>

#include "korvel/catalog/content_catalog.h"
#include "platform/math/math.h"

class CCritSec;

namespace korvel::timeline {
class CEditData;
}

namespace korvel::tabs {

inline constexpr int kTimesOfDay = 3;  // 0 day, 1 evening, 2 night
inline constexpr int kWeatherKinds = 7;  // 0 clear .. 6 autumn leaves
inline constexpr int kPageWeathers = 5;  // the page offers 0..4; 5 and 6 come from events
inline constexpr int kStagePresetCount = kPageWeathers * kTimesOfDay;
// Group 0: the stage and effect objects; group 1: the characters.
inline constexpr int kShadowGroups = 2;

// The light directions and shadow values of one time of day of a stage row.
struct StageTimeValues {
  d3dx::Vector3 light0, light1;
  std::array<float, kShadowGroups> wadj{}, simasima{}, distance{};
};
// Time t's values of the row (t outside 0..2 reads as the day).
StageTimeValues StageValuesAt(const StageRecord& row, int time);

// The row whose values a stage's time of day takes: for the day the last row
// with the stage's number (row 0 when none has it), for the evening and the
// night row 0, whatever the stage; null for an empty table.
const StageRecord* StageRowFor(const ContentCatalog& catalog, int stageNumber, int time);

// What the renderer is given: per group WADJ, SIMASIMA, the shadow light
// distance the page keeps (the target) and the renderer's copy of it.
struct StageShadowParams {
  std::array<float, kShadowGroups> wadj{}, simasima{}, targetDistance{}, rendererDistance{};
};

// The engine operations the environment drives.
class StageEnginePort {
 public:
  virtual ~StageEnginePort() = default;
  virtual void SetDirectionalLight(int light, const d3dx::Vector3& direction) = 0;
  virtual void SetShadowParams(const StageShadowParams& params) = 0;
  // Weather w as the shown set at once; w 0 clears the particles, releases
  // their textures and hides their sprite.
  virtual void StartWeather(int weather) = 0;
  // Sets up weather w as the next set of a gradual change (for w 0 the
  // shown particles leave as they fall).
  virtual void BeginWeatherChange(int weather) = 0;
  virtual void SetParticleCount(int count) = 0;
  // The probability that a respawning particle joins the next set.
  virtual void SetBlendRatio(float ratio) = 0;
  virtual void SetSpawnAllNext(int on) = 0;
  // Ends a gradual change: the next set becomes the shown one, or for w 0 the
  // particles go as StartWeather(0) takes them away.
  virtual void FinishWeatherChange(int weather) = 0;
  virtual void MarkWeatherReady() = 0;
  virtual void SetWeatherEnabled(int on) = 0;
  // The light colours of a time of day (the day changes none).
  virtual void SetWeatherLighting(int time) = 0;
  // Lights 0..4 from the source time's colours towards the target's by ratio.
  virtual void BlendWeatherLighting(int target, int source, float ratio) = 0;
};

// The particle count of a gradual change from weather w0 to w at ratio u
// (0..1); -1 when the count stays as it is.
int BlendParticleCount(int fromWeather, int toWeather, float u);

class StageEnvironment {
 public:
  StageEnvironment(StageEnginePort& engine, const ContentCatalog* catalog, timeline::CEditData* project)
      : m_engine(engine), m_catalog(catalog), m_project(project) {}

  void SetCatalog(const ContentCatalog* catalog) { m_catalog = catalog; }
  void SetProject(timeline::CEditData* project) { m_project = project; }
  // The lock held around every call (the playback steps' frame lock); none: no lock.
  void SetLock(CCritSec* lock) { m_lock = lock; }

  // Time of day and weather at once; the project takes both.
  void ApplyTimeAndWeather(int time, int weather);
  // Starts a gradual change from the project's time of day and weather to
  // weather; the change's particles load here, once.
  void BeginTimeWeatherChange(int weather);
  // One step of the change towards time and weather at ratio u (above 1
  // counts as 1; 1 completes it, and only then does the project take the
  // new weather and time of day).
  void BlendTimeAndWeather(int time, int weather, float u);

  const StageShadowParams& ShadowParams() const { return m_shadow; }

 private:
  void BeginChange(int weather);
  StageTimeValues ValuesFor(int time) const;
  int ProjectStage() const;
  int ProjectWeather() const;
  int ProjectTime() const;
  void SetProjectWeatherAndTime(int weather, int time);

  StageEnginePort& m_engine;
  const ContentCatalog* m_catalog;
  timeline::CEditData* m_project;
  CCritSec* m_lock = nullptr;
  StageShadowParams m_shadow;
  // The values a gradual change starts from.
  StageTimeValues m_start;
  std::array<float, kShadowGroups> m_startTarget{};
  bool m_begun = false;
};

}  // namespace korvel::tabs
