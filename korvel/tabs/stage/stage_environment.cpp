/*
 * Turns a stage row, a time of day and a weather into light, shadow and particle calls on the
 * engine port. An immediate change pushes one time's values and updates the project in the same
 * call. A gradual one stores its start values in BeginChange, and each BlendTimeAndWeather step
 * interpolates from those, so steps do not build on one another. The project's weather and time
 * act as the source during a blend and are replaced at ratio 1. The public changes take m_lock;
 * the private helpers rely on the caller holding it.
 */
#include "korvel/tabs/stage/stage_environment.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "korvel/timeline/project/edit_data.h"
#include "platform/os/crit_sec.h"

namespace korvel::tabs {

namespace {

// The stage row stores each time of day's values at a fixed stride: light 0
// at 8 + 24 t, light 1 at 20 + 24 t, and the (stage and effect, character)
// pairs of WADJ at 80 + 8 t, SIMASIMA at 104 + 8 t and the shadow light
// distance at 128 + 8 t.
constexpr std::size_t kLight0 = 8, kLight1 = 20, kLightStride = 24;
// The blocks adjoin: the night's light 1 ends at 20 + 48 + 12 = 80, then three pairs of 8 bytes
// take WADJ to 104 and SIMASIMA to 128.
constexpr std::size_t kWadj = 80, kSimasima = 104, kDistance = 128, kPairStride = 8;

// Copies the bytes, since reading the record through a cast float pointer would break the aliasing
// rules. The offset plus 4 must stay within the row.
float FloatAt(const StageRecord& row, std::size_t offset) {
  float v = 0;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(&row) + offset, sizeof v);
  return v;
}

d3dx::Vector3 VectorAt(const StageRecord& row, std::size_t offset) {
  return {FloatAt(row, offset), FloatAt(row, offset + 4), FloatAt(row, offset + 8)};
}

d3dx::Vector3 Lerp(const d3dx::Vector3& a, const d3dx::Vector3& b, float u) {
  return {a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u};
}

constexpr int kRain = 1, kSnow = 2, kConfetti = 3;
constexpr int kFullCount = 1024, kHalfCount = 512;
// From snow every respawn joins the new weather from half-way on, from
// confetti from 0.7 on.
constexpr float kSnowSpawnAll = 0.5f, kConfettiSpawnAll = 0.7f;

}  // namespace

// For the night (t = 2) this reads light 0 at 56, light 1 at 68, and the group 0 values at 96, 120
// and 144, with group 1 four bytes further on.
StageTimeValues StageValuesAt(const StageRecord& row, int time) {
  const std::size_t t = time >= 0 && time < kTimesOfDay ? static_cast<std::size_t>(time) : 0;
  StageTimeValues v;
  v.light0 = VectorAt(row, kLight0 + kLightStride * t);
  v.light1 = VectorAt(row, kLight1 + kLightStride * t);
  for (std::size_t g = 0; g < kShadowGroups; ++g) {
    v.wadj[g] = FloatAt(row, kWadj + kPairStride * t + 4 * g);
    v.simasima[g] = FloatAt(row, kSimasima + kPairStride * t + 4 * g);
    v.distance[g] = FloatAt(row, kDistance + kPairStride * t + 4 * g);
  }
  return v;
}

// The pointer refers into the catalogue's own table, so it must not be kept across a change of
// that table.
const StageRecord* StageRowFor(const ContentCatalog& catalog, int stageNumber, int time) {
  if (catalog.stages.empty()) return nullptr;
  // A time outside 0..2 reads as the day, as in StageValuesAt.
  const bool day = time <= 0 || time >= kTimesOfDay;
  if (day)
    for (auto s = catalog.stages.rbegin(); s != catalog.stages.rend(); ++s)
      if (s->number == stageNumber) return &*s;
  return &catalog.stages.front();
}

// Rain has 1024 particles and the other weathers 512. At u = 0.25, clear to rain gives 256, rain
// to clear 768, rain to snow 0.75 * 512 + 512 = 896, and snow to rain 640. Fractions are cut off.
int BlendParticleCount(int from, int to, float u) {
  if (from == to) return -1;
  const float rest = 1.0f - u;
  if (from == 0) return static_cast<int>(u * static_cast<float>(to == kRain ? kFullCount : kHalfCount));
  if (from == kRain) {
    if (to == 0) return static_cast<int>(rest * kFullCount);
    return static_cast<int>(rest * kHalfCount + kHalfCount);
  }
  if (to == kRain) return static_cast<int>(u * kHalfCount + kHalfCount);
  if (to == 0) return static_cast<int>(rest * kHalfCount);
  return -1;  // between two of the 512-particle weathers the count stays
}

// Without a catalogue or any row the shadow values come back as zeros, and callers still pass them
// to the engine.
StageTimeValues StageEnvironment::ValuesFor(int time) const {
  const StageRecord* row = m_catalog ? StageRowFor(*m_catalog, ProjectStage(), time) : nullptr;
  return row ? StageValuesAt(*row, time) : StageTimeValues{};
}

int StageEnvironment::ProjectStage() const { return m_project ? m_project->GetStageNo() : 0; }
int StageEnvironment::ProjectWeather() const { return m_project ? m_project->GetWeather() : 0; }
int StageEnvironment::ProjectTime() const { return m_project ? m_project->GetTimeOfDay() : 0; }

void StageEnvironment::SetProjectWeatherAndTime(int weather, int time) {
  if (!m_project) return;
  m_project->SetWeather(weather);
  m_project->SetTimeOfDay(time);
}

void StageEnvironment::ApplyTimeAndWeather(int time, int weather) {
  CCritSecLock lock(m_lock);
  const StageTimeValues v = ValuesFor(time);
  m_engine.SetDirectionalLight(0, v.light0);
  m_engine.SetDirectionalLight(1, v.light1);
  m_shadow.wadj = v.wadj;
  m_shadow.simasima = v.simasima;
  m_shadow.targetDistance = v.distance;
  // Both distances start equal here; they part only during a blend.
  m_shadow.rendererDistance = v.distance;
  m_engine.SetShadowParams(m_shadow);
  m_engine.StartWeather(weather);
  if (weather != 0) m_engine.MarkWeatherReady();
  m_engine.SetWeatherLighting(time);
  SetProjectWeatherAndTime(weather, time);
  // Drops a gradual change still under way, so a later blend step takes fresh start values.
  m_begun = false;
}

void StageEnvironment::BeginTimeWeatherChange(int weather) {
  CCritSecLock lock(m_lock);
  BeginChange(weather);
}

// Expects the lock to be held already, as BlendTimeAndWeather calls it from inside its own locked
// section.
void StageEnvironment::BeginChange(int weather) {
  m_start = ValuesFor(ProjectTime());
  m_startTarget = m_shadow.targetDistance;
  m_begun = true;
  // With the same weather only light and shadow move. m_begun is already set by now, so the next
  // step does not begin again.
  if (weather == ProjectWeather()) return;
  m_engine.BeginWeatherChange(weather);
  m_engine.MarkWeatherReady();
  m_engine.SetWeatherEnabled(1);
  m_engine.SetSpawnAllNext(0);
}

void StageEnvironment::BlendTimeAndWeather(int time, int weather, float u) {
  CCritSecLock lock(m_lock);
  // A blend without its start begins from where the project stands.
  if (!m_begun) BeginChange(weather);
  u = std::clamp(u, 0.0f, 1.0f);
  const StageTimeValues target = ValuesFor(time);
  m_engine.SetDirectionalLight(0, Lerp(m_start.light0, target.light0, u));
  m_engine.SetDirectionalLight(1, Lerp(m_start.light1, target.light1, u));
  for (std::size_t g = 0; g < kShadowGroups; ++g) {
    m_shadow.targetDistance[g] = m_start.distance[g] + u * (target.distance[g] - m_start.distance[g]);
    // Uses the target distance computed just above, so the renderer's copy trails it. With both
    // starts at 100 and a target of 200, u = 0.5 gives a target distance of 150 but a renderer
    // distance of 125; at u = 1 both are 200.
    m_shadow.rendererDistance[g] = m_startTarget[g] + u * (m_shadow.targetDistance[g] - m_startTarget[g]);
    m_shadow.wadj[g] = m_start.wadj[g] + u * (target.wadj[g] - m_start.wadj[g]);
    m_shadow.simasima[g] = m_start.simasima[g] + u * (target.simasima[g] - m_start.simasima[g]);
  }
  m_engine.SetShadowParams(m_shadow);

  // Read before the project is updated below, because the completion branch still compares the new
  // weather with the old one.
  const int from = ProjectWeather();
  if (weather != from) {
    const int count = BlendParticleCount(from, weather, u);
    if (count >= 0) m_engine.SetParticleCount(count);
    m_engine.SetBlendRatio(u);
  }
  m_engine.BlendWeatherLighting(time, ProjectTime(), u);
  if (u >= 1.0f) {
    // Without a change of weather no next set was made: the shown one stays.
    if (weather != from) {
      m_engine.FinishWeatherChange(weather);
      if (weather != 0) m_engine.MarkWeatherReady();
    }
    m_engine.SetWeatherLighting(time);
    // Must wait until the blend is complete: earlier steps read the project's weather and time as
    // their source.
    SetProjectWeatherAndTime(weather, time);
    m_begun = false;
    return;
  }
  // The completing step has returned by now, so this applies to ratios below 1. BeginChange clears
  // the flag when a new weather is set up.
  if ((from == kSnow && u >= kSnowSpawnAll) || (from == kConfetti && u >= kConfettiSpawnAll))
    m_engine.SetSpawnAllNext(1);
}

}  // namespace korvel::tabs
