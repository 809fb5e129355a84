// The weather: one process-wide particle emitter that lets rain, snow, petals
// or confetti fall over the stage, each particle drawn as one billboard
// (particle i is billboard i), and the light moods of the weather.
//
// The emitter holds the weather being shown and, while the weather changes, the
// weather being changed to; during a change the particles that fall out of the
// volume turn one by one into particles of the new weather, with a probability
// that follows the change's progress. The current weather's particles show
// sprite image 100 and the next weather's sprite image 101. Random numbers come
// from the C runtime generator the effect was tuned with (os::Rand): a change
// seeds it, so a change plays the same way every time.
//
// No lock: the emitter is driven from the dance editor's scene update and its
// weather setting on the thread that renders.
#pragma once

#include <array>
#include <cstdint>

#include "engine/limits.h"
#include "platform/math/math.h"

// Sprite images of the current and the next weather.
inline constexpr int kWeatherImage = 100;
inline constexpr int kWeatherNextImage = 101;
// Flags of every particle billboard: drawn by the scene pass, bilinear.
inline constexpr uint32_t kParticleFlags = 48;

enum WeatherKind : int32_t { kWeatherNone = 0, kWeatherRain = 1, kWeatherSnow = 2, kWeatherPetals = 3 };

struct WeatherConfig {
  int32_t count = 0;                 // particles, 0..1024
  d3dx::Vector3 min, max;            // x and z bound the area; new particles appear at the top y
  d3dx::Vector3 rotation;            // billboard rotation, degrees; z also tilts the rain
  double step = 0;                   // fall distance of the last update
  int32_t kind = kWeatherNone;
  int32_t rate = 0, active = 0;      // stored, not read
  int16_t spriteWidth = 0, spriteHeight = 0;
  int32_t slots[3] = {};             // texture slots; -1 = no texture

  bool HasTexture() const { return slots[0] >= 0; }
};

class CParticleEmitter {
 public:
  CParticleEmitter();

  // Clears the current particles' billboards and zeroes the current weather.
  void Clear();
  // The current weather from up to three texture files (null entries are
  // skipped; without a second and third slot all load into the first, the last
  // staying), sprite image 100 of width x height, count particles turned by
  // billboard mode; then the default volume with kind 0.
  void StartParticles(const char* const names[3], int slot, int width, int height, int count, int mode,
                      int secondSlot = -1, int thirdSlot = -1);
  // Petals (with a texture file) or confetti (no name or slot -1: coloured
  // quads) of count billboards scaled width x height.
  void StartConfetti(int count, int slot, const char* name, double width, double height);
  // Volume, rotation and kind of the current weather; scatters the particles.
  void Configure(const d3dx::Vector3& min, const d3dx::Vector3& max, const d3dx::Vector3& rotation, double step,
                 int kind, int rate);

  // The next weather, as StartParticles / StartConfetti with sprite image 101;
  // seeds the random numbers with slot + count.
  void BeginTransition(const char* const names[3], int slot, int width, int height, int count, int mode,
                       int secondSlot = -1, int thirdSlot = -1);
  void BeginConfettiTransition(int count, int slot, const char* name, double width, double height);
  // Volume, rotation and kind of the next weather; starts the change.
  void ConfigureNext(const d3dx::Vector3& min, const d3dx::Vector3& max, const d3dx::Vector3& rotation,
                     double step, int kind, int rate);
  // During a change: fewer particles hide the rest; more appear at the top of
  // the next volume already converted.
  void SetTransitionCount(int count);
  void SetTransitionProgress(float progress) { m_progress = progress; }
  void SetTransitionForced(int forced) { m_forced = forced; }
  // Makes the next weather the current one (any pending change).
  void CompleteTransition();
  void SetTimeScale(double scale) { m_timeScale = scale; }
  double GetTimeScale() const { return m_timeScale; }

  // Advances every particle by one step (once per rendered frame).
  void Update();

  const WeatherConfig& Current() const { return m_current; }
  const WeatherConfig& Next() const { return m_next; }
  bool ChangePending() const { return m_pending != 0; }
  bool Converted(int i) const { return i >= 0 && i < kParticleCount && m_converted[i] != 0; }
  double Phase(int i) const { return i >= 0 && i < kParticleCount ? m_phase[i] : 0; }
  uint32_t SetupTime() const { return m_setupTime; }

 private:
  void LoadTextures(WeatherConfig& config, const char* const names[3], int slot, int width, int height,
                    int secondSlot, int thirdSlot);
  void LoadConfettiTexture(WeatherConfig& config, int slot, const char* name);
  // Moves particle i's position p one step as kind with config's step and rotation.
  void Move(int kind, const WeatherConfig& config, int i, d3dx::Vector3& p);
  void AdvancePhase(int i);
  void Dress(int i, int kind, const WeatherConfig& config);
  void RandomSpin(int i);

  uint32_t m_setupTime = 0;
  std::array<double, kParticleCount> m_phase{};
  std::array<d3dx::Vector3, kParticleCount> m_spin{};
  double m_timeScale = 30.0;
  WeatherConfig m_current, m_next;
  int32_t m_pending = 0;
  std::array<int32_t, kParticleCount> m_converted{};  // 1 once particle i belongs to the next weather
  float m_progress = 0;
  int32_t m_forced = 0;
  int m_phaseModulus = 20;  // this update's rand() % n for the phase step
};

// The process-wide emitter.
CParticleEmitter& WeatherEmitter();

// Fall distance of one update for a kind at a measured rate fpsPlusOne (frames
// per second + 1) and time scale; 0 for kind 0.
double WeatherStepSize(int kind, double fpsPlusOne, double timeScale);
// n of the phase step (rand() % n) x 0.005 at that rate: 60 / fps' x 20, at least 20.
int WeatherPhaseModulus(double fpsPlusOne);
// A point of the volume where a particle reappears: random x and z inside,
// y from the top up to one volume height above it.
d3dx::Vector3 WeatherSpawnPoint(const d3dx::Vector3& min, const d3dx::Vector3& max);
