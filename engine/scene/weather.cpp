// The particle emitter: set-up, changes and the per-frame step.
//
// [SECTION] Shared rules
// [SECTION] Set-up of the current weather
// [SECTION] Changing the weather
// [SECTION] Update
#include "engine/scene/weather.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/graphics/texture_table.h"
#include "engine/scene/billboards.h"
#include "engine/scene/sprite_table.h"
#include "engine/util/frame_measures.h"
#include "platform/os/clock.h"
#include "platform/os/crt_rand.h"

namespace {

// [SECTION] Shared rules

struct Rgba {
  uint8_t r, g, b, a;
};
// The channels are stored red first, while SetBillboardColour takes alpha first, so ConfettiColour
// reorders them in its call.
constexpr Rgba kConfettiColours[7] = {{188, 130, 225, 255}, {93, 154, 255, 255},  {164, 243, 255, 255},
                                      {128, 221, 196, 255}, {255, 231, 136, 255}, {255, 168, 71, 255},
                                      {255, 109, 136, 255}};
// Degrees added to a petal's rotation about x, y and z on each update. The y step is 4, 5 or 6 in
// all rows, so no petal stops turning.
constexpr float kSpinSteps[12][3] = {{10, 5, 10}, {20, 5, 0}, {0, 5, 0}, {0, 5, 20}, {10, 4, 10}, {20, 4, 0},
                                     {0, 4, 0},   {0, 4, 20}, {10, 6, 10}, {20, 6, 0}, {0, 6, 0}, {0, 6, 20}};
constexpr double kPi = 3.14159265358979323846;

// Start-up volume for a weather until its caller passes real bounds to Configure or ConfigureNext.
const d3dx::Vector3 kDefaultMin{-50, 0, -50};
const d3dx::Vector3 kDefaultMax{50, 100, 50};
const d3dx::Vector3 kNoRotation{0, 0, 0};

// Both ends can occur: for -50 to 50, a draw of 0 gives -50 and a draw of 32767 gives 50.
double Uniform(float lo, float hi) {
  return static_cast<double>(lo) + os::Rand() / 32767.0 * (static_cast<double>(hi) - static_cast<double>(lo));
}

// Lets callers pass two opposite corners in either order; Wrap relies on min being no greater than
// max on x and z.
void SortVolume(d3dx::Vector3& min, d3dx::Vector3& max) {
  if (min.x > max.x) std::swap(min.x, max.x);
  if (min.y > max.y) std::swap(min.y, max.y);
  if (min.z > max.z) std::swap(min.z, max.z);
}

bool SameVector(const d3dx::Vector3& a, const d3dx::Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// A particle that drifts out at one side re-enters exactly at the other, without its overshoot:
// with bounds -50 to 50, x = 50.3 becomes -50. Height is left alone, because Update handles
// particles that fall below the bottom.
void Wrap(d3dx::Vector3& p, const WeatherConfig& c) {
  if (p.x > c.max.x) p.x = c.min.x;
  else if (p.x < c.min.x) p.x = c.max.x;
  if (p.z > c.max.z) p.z = c.min.z;
  else if (p.z < c.min.z) p.z = c.max.z;
}

void ConfettiColour(int i) {
  const Rgba& c = kConfettiColours[os::Rand() % 7];
  SetBillboardColour(i, c.a, c.r, c.g, c.b);
}

d3dx::Vector3 Position(int i) {
  float p[3] = {};
  GetBillboardPosition(i, p);
  return {p[0], p[1], p[2]};
}

// The count bounds every loop over the per-particle arrays, so a negative request becomes 0 and a
// large one stops at the array size.
int ClampCount(int count) { return std::clamp(count, 0, kParticleCount); }

// Height of a reappearing particle above the volume's top: up to one volume
// height, at least 1 so that a low volume never divides by zero.
int SpawnHeightRange(float top) {
  const int k = static_cast<int>(top);
  return k > 0 ? k : 1;
}

}  // namespace

// Scales the step against the frame rate so that the fall per second stays about the same. With
// time scale 30 and a rate of 60 the base is 1 and rain falls 1.0 per update; at 30 the base is 2
// and rain falls 2.0. The caps limit the jump on slow frames: rain and petals reach theirs at base
// 5, snow at base 6.
double WeatherStepSize(int kind, double fpsPlusOne, double timeScale) {
  const double base = (30.0 / timeScale) * 60.0 / fpsPlusOne;
  switch (kind) {
    case kWeatherRain: return std::min(base * 1.0, 5.0);
    case kWeatherSnow: return std::min(base * 0.05, 0.3);
    case kWeatherPetals: return std::min(base * 0.1, 0.5);
    default: return 0;
  }
}

// Slow frames get larger phase steps: a rate of 30 gives 40, while 60 and above stay at the floor
// of 20.
int WeatherPhaseModulus(double fpsPlusOne) { return std::max(20, static_cast<int>(60.0 / fpsPlusOne * 20.0)); }

d3dx::Vector3 WeatherSpawnPoint(const d3dx::Vector3& min, const d3dx::Vector3& max) {
  d3dx::Vector3 p;
  p.x = static_cast<float>(Uniform(min.x, max.x));
  // A top of 50 gives heights 50 to 99, which spreads the arrivals instead of dropping them as one
  // sheet. The draws run in the order x, y, z; changing it would change how a seeded transition
  // plays.
  p.y = max.y + static_cast<float>(os::Rand() % SpawnHeightRange(max.y));
  p.z = static_cast<float>(Uniform(min.z, max.z));
  return p;
}

CParticleEmitter& WeatherEmitter() {
  // Built on the first call and shared by all callers, so presets and the per-frame update act on
  // the same state.
  static CParticleEmitter emitter;
  return emitter;
}

CParticleEmitter::CParticleEmitter() = default;

// With a modulus of 20 the phase grows by 0 to 0.095 radians. It is read only through sine and
// cosine in Move, so it can keep growing without being wrapped.
void CParticleEmitter::AdvancePhase(int i) { m_phase[i] += (os::Rand() % m_phaseModulus) * 0.005; }

void CParticleEmitter::RandomSpin(int i) {
  const float* s = kSpinSteps[os::Rand() % 12];
  m_spin[i] = {s[0], s[1], s[2]};
}

// Gives billboard i the look of a kind without moving it or choosing its sprite image. Petals read
// m_spin, so RandomSpin has to have run for i before its spin counts. Kind 0 changes nothing,
// which lets a particle keep its old look while it leaves.
void CParticleEmitter::Dress(int i, int kind, const WeatherConfig& config) {
  const d3dx::Vector3& r = config.rotation;
  switch (kind) {
    case kWeatherRain:
      SetBillboardColour(i, 255, 255, 255, 255);
      SetBillboardScale(i, 1, 1);
      SetBillboardMode(i, 1);
      SetBillboardRotation(i, r.x, r.y, r.z);
      break;
    case kWeatherSnow:
      SetBillboardColour(i, 255, 255, 255, 255);
      SetBillboardScale(i, 1, 1);
      SetBillboardMode(i, 2);
      SetBillboardRotation(i, r.x, r.y, r.z);
      AdvancePhase(i);
      break;
    case kWeatherPetals:
      // Only plain quads get a random colour here; for a textured petal the billboard's colour is
      // not touched.
      if (!config.HasTexture()) ConfettiColour(i);
      SetBillboardScale(i, 0.5, 0.5);
      SetBillboardMode(i, 0);
      AdvancePhase(i);
      SetBillboardRotation(i, r.x + m_spin[i].x, r.y + m_spin[i].y, r.z + m_spin[i].z);
      break;
    default: break;
  }
}

// Changes only the caller's copy of the position; the caller checks the bounds and then writes it
// back. Snow and petals also advance their phase, and petals turn their billboard directly.
void CParticleEmitter::Move(int kind, const WeatherConfig& config, int i, d3dx::Vector3& p) {
  const double step = config.step;
  switch (kind) {
    case kWeatherRain:
      // Slants the path to match the tilted billboard: at 15 degrees the particle moves about 0.27
      // sideways for each unit it falls.
      p.x += static_cast<float>(std::tan(config.rotation.z * kPi / 180.0) * step);
      p.y -= static_cast<float>(step);
      break;
    case kWeatherSnow:
      // Cosine on x and sine on z make a sideways push of constant length whose direction turns
      // with the phase. For snow it is half the fall distance, for petals the full distance.
      p.x += static_cast<float>(std::cos(m_phase[i]) * step * 0.5);
      p.y -= static_cast<float>(step);
      p.z += static_cast<float>(std::sin(m_phase[i]) * step * 0.5);
      AdvancePhase(i);
      break;
    case kWeatherPetals: {
      p.x += static_cast<float>(std::cos(m_phase[i]) * step);
      p.y -= static_cast<float>(step);
      p.z += static_cast<float>(std::sin(m_phase[i]) * step);
      AdvancePhase(i);
      float r[3] = {};
      // The rotation is read back from the billboard, so the spin adds up from update to update
      // rather than restarting from the configured angle.
      GetBillboardRotation(i, r);
      SetBillboardRotation(i, r[0] + m_spin[i].x, r[1] + m_spin[i].y, r[2] + m_spin[i].z);
      break;
    }
    default: break;
  }
}

// [SECTION] Set-up of the current weather

void CParticleEmitter::Clear() {
  // Needs the old count, so the billboards are cleared before the configuration is reset.
  for (int i = 0; i < m_current.count; ++i) ClearBillboard(i);
  m_current = WeatherConfig{};
}

void CParticleEmitter::LoadTextures(WeatherConfig& config, const char* const names[3], int slot, int width,
                                    int height, int secondSlot, int thirdSlot) {
  // The slots are recorded even when there are no names, because HasTexture looks only at the slot
  // number and not at whether a file was loaded.
  config.slots[0] = slot;
  config.slots[1] = secondSlot != -1 ? secondSlot : slot;
  config.slots[2] = thirdSlot != -1 ? thirdSlot : slot;
  if (!names) return;
  for (int k = 0; k < 3; ++k) {
    // An empty name loads nothing, so the slot keeps what it held.
    if (!names[k] || !names[k][0]) continue;
    LoadTextureToSlot(names[k], static_cast<short>(config.slots[k]), 0, static_cast<short>(width),
                      static_cast<short>(height));
  }
}

void CParticleEmitter::LoadConfettiTexture(WeatherConfig& config, int slot, const char* name) {
  // An empty name still counts as textured: the slot is recorded and the load below is skipped. A
  // null name or slot -1 sets all three slots to -1, which selects coloured quads.
  const bool textured = name && slot != -1;
  for (int32_t& s : config.slots) s = textured ? slot : -1;
  if (textured && name[0]) LoadTextureToSlot(name, static_cast<short>(slot), 0, 1, 1);
}

void CParticleEmitter::StartParticles(const char* const names[3], int slot, int width, int height, int count,
                                      int mode, int secondSlot, int thirdSlot) {
  // Comes first because it uses the outgoing weather's count and would wipe anything stored before
  // it.
  Clear();
  LoadTextures(m_current, names, slot, width, height, secondSlot, thirdSlot);
  SetSpriteImage(kWeatherImage, static_cast<int16_t>(slot), 0, 0, static_cast<int16_t>(width),
                 static_cast<int16_t>(height));
  m_current.count = ClampCount(count);
  m_current.spriteWidth = static_cast<int16_t>(width);
  m_current.spriteHeight = static_cast<int16_t>(height);
  for (int i = 0; i < m_current.count; ++i) {
    SetBillboard(i, kWeatherImage, 0, 0, 0, kParticleFlags);
    SetBillboardScale(i, 1, 1);
    SetBillboardMode(i, mode);
  }
  // Must follow the setting of the count, since Configure returns at once for a count of 0. Kind 0
  // keeps the particles still until the caller configures a real kind.
  Configure(kDefaultMin, kDefaultMax, kNoRotation, 1.0, kWeatherNone, 1000);
  m_setupTime = os::TimeGetTime();
}

void CParticleEmitter::StartConfetti(int count, int slot, const char* name, double width, double height) {
  Clear();
  // Has to run before the loop below, where HasTexture decides whether each quad gets a colour.
  LoadConfettiTexture(m_current, slot, name);
  SetSpriteImage(kWeatherImage, static_cast<int16_t>(m_current.slots[0]), 0, 0, 1, 1);
  m_current.count = ClampCount(count);
  m_current.spriteWidth = m_current.spriteHeight = 1;
  for (int i = 0; i < m_current.count; ++i) {
    SetBillboard(i, kWeatherImage, 0, 0, 0, kParticleFlags);
    SetBillboardScale(i, width, height);
    SetBillboardMode(i, 0);
    if (!m_current.HasTexture()) ConfettiColour(i);
    // This tilt outlasts Configure as long as the rotation passed there equals the stored one,
    // because Configure then skips the rotation write.
    SetBillboardRotation(i, 30, 0, 0);
    RandomSpin(i);
  }
  Configure(kDefaultMin, kDefaultMax, kNoRotation, 1.0, kWeatherPetals, 1000);
  m_setupTime = os::TimeGetTime();
}

void CParticleEmitter::Configure(const d3dx::Vector3& min, const d3dx::Vector3& max, const d3dx::Vector3& rotation,
                                 double step, int kind, int rate) {
  // Without particles none of the arguments are stored, so a volume passed before the weather is
  // started is lost.
  if (m_current.count == 0) return;
  if (!SameVector(rotation, m_current.rotation)) {
    for (int i = 0; i < m_current.count; ++i) SetBillboardRotation(i, rotation.x, rotation.y, rotation.z);
    m_current.rotation = rotation;
  }
  d3dx::Vector3 lo = min, hi = max;
  SortVolume(lo, hi);
  // Scatters over the full height, unlike a respawn, so the weather looks under way from its first
  // frame.
  for (int i = 0; i < m_current.count; ++i) {
    const double x = Uniform(lo.x, hi.x), y = Uniform(lo.y, hi.y), z = Uniform(lo.z, hi.z);
    SetBillboardPosition(i, x, y, z);
  }
  m_current.min = lo;
  m_current.max = hi;
  // Holds only until the next Update, which recomputes the step from the frame rate.
  m_current.step = step;
  m_current.kind = kind;
  m_current.rate = rate;
  m_current.active = 1;
  // Drops a pending change without completing it; the converted marks stay until ConfigureNext
  // clears them.
  m_pending = 0;
}

// [SECTION] Changing the weather

void CParticleEmitter::BeginTransition(const char* const names[3], int slot, int width, int height, int count,
                                       int mode, int secondSlot, int thirdSlot) {
  // Only the next weather is replaced; the current one keeps its count, volume and kind and goes
  // on falling during the change.
  m_next = WeatherConfig{};
  count = ClampCount(count);
  // Seeded before the first draw of the change, so that the scatter below repeats for the same
  // slot and count.
  os::Srand(static_cast<unsigned>(slot + count));
  LoadTextures(m_next, names, slot, width, height, secondSlot, thirdSlot);
  SetSpriteImage(kWeatherNextImage, static_cast<int16_t>(slot), 0, 0, static_cast<int16_t>(width),
                 static_cast<int16_t>(height));
  m_next.count = count;
  m_next.spriteWidth = static_cast<int16_t>(width);
  m_next.spriteHeight = static_cast<int16_t>(height);
  // Lower indices still show the current weather and are converted later by Update, so only the
  // additional billboards are prepared.
  for (int i = m_current.count; i < count; ++i) {
    SetBillboard(i, kWeatherImage, 0, 0, 0, kParticleFlags);
    SetBillboardScale(i, 1, 1);
    SetBillboardMode(i, mode);
  }
  ConfigureNext(kDefaultMin, kDefaultMax, kNoRotation, 1.0, kWeatherNone, 1000);
  m_setupTime = os::TimeGetTime();
}

void CParticleEmitter::BeginConfettiTransition(int count, int slot, const char* name, double width, double height) {
  m_next = WeatherConfig{};
  count = ClampCount(count);
  os::Srand(static_cast<unsigned>(count + slot));
  LoadConfettiTexture(m_next, slot, name);
  m_next.spriteWidth = m_next.spriteHeight = 1;
  SetSpriteImage(kWeatherNextImage, static_cast<int16_t>(m_next.slots[0]), 0, 0, 1, 1);
  m_next.count = count;
  for (int i = m_current.count; i < count; ++i) {
    if (!m_next.HasTexture()) ConfettiColour(i);
    SetBillboard(i, kWeatherImage, 0, 0, 0, kParticleFlags);
    SetBillboardScale(i, width, height);
    SetBillboardMode(i, 0);
    SetBillboardRotation(i, 30, 0, 0);
  }
  // Covers the existing particles too, since they need a spin when Dress turns them into petals.
  // Petals already falling switch to the new spin at once.
  for (int i = 0; i < count; ++i) RandomSpin(i);
  ConfigureNext(kDefaultMin, kDefaultMax, kNoRotation, 1.0, kWeatherPetals, 1000);
  m_setupTime = os::TimeGetTime();
}

void CParticleEmitter::ConfigureNext(const d3dx::Vector3& min, const d3dx::Vector3& max,
                                     const d3dx::Vector3& rotation, double step, int kind, int rate) {
  // Returns before the pending flag is set, so a next weather without particles starts no change.
  if (m_next.count == 0) return;
  m_next.rotation = rotation;
  d3dx::Vector3 lo = min, hi = max;
  SortVolume(lo, hi);
  for (int i = m_current.count; i < m_next.count; ++i) {
    const double x = Uniform(lo.x, hi.x), y = Uniform(lo.y, hi.y), z = Uniform(lo.z, hi.z);
    SetBillboardPosition(i, x, y, z);
    SetBillboardRotation(i, rotation.x, rotation.y, rotation.z);
    // Kept hidden for now; SetTransitionCount sets these billboards up again as the count grows
    // into them.
    SetBillboardInUse(i, 0);
  }
  m_next.min = lo;
  m_next.max = hi;
  m_next.step = step;
  m_next.kind = kind;
  m_next.rate = rate;
  m_next.active = 1;
  m_pending = 1;
  // Marks and progress restart here, so SetTransitionCount and SetTransitionProgress belong after
  // this call. The forced flag keeps its last value.
  m_converted.fill(0);
  m_progress = 0;
}

void CParticleEmitter::SetTransitionCount(int count) {
  if (!m_pending) return;
  count = ClampCount(count);
  // Lowering the count hides the tail, and Update then no longer visits it. Raising it again
  // brings those indices back as particles of the next weather.
  for (int i = count; i < m_current.count; ++i) SetBillboardInUse(i, 0);
  for (int i = m_current.count; i < count; ++i) {
    const d3dx::Vector3 s = WeatherSpawnPoint(m_next.min, m_next.max);
    // Growing from 512 to 600 sets up particles 512 to 599. They start level with the top of the
    // next volume; only x and z of the spawn point are used.
    SetBillboard(i, kWeatherNextImage, s.x, m_next.max.y, s.z, kParticleFlags);
    m_converted[i] = 1;
    Dress(i, m_next.kind, m_next);
  }
  m_current.count = count;
}

void CParticleEmitter::CompleteTransition() {
  // Any pending change completes, also one between two weathers of the same
  // kind (confetti and petals): it would otherwise stay pending for ever.
  if (!m_pending) return;
  // The path is copied into a string before slot 1 is released, so the reload does not depend on
  // the slot record afterwards. Loading the file into slot 1 moves the new weather into the slot
  // of the shown one; only the first of its textures is carried over.
  const TextureSlot* nextSlot = m_next.HasTexture() ? GetTextureSlotRecord(m_next.slots[0]) : nullptr;
  const std::string path = nextSlot ? nextSlot->path : std::string();
  ReleaseTextureSlot(1);
  if (m_next.HasTexture() && !path.empty())
    LoadTextureToSlot(path.c_str(), 1, 0, m_next.spriteWidth, m_next.spriteHeight);
  const int16_t slot = m_next.HasTexture() ? int16_t{1} : int16_t{-1};
  if (m_next.kind == kWeatherPetals) SetSpriteImage(kWeatherImage, slot, 0, 0, 1, 1);
  else SetSpriteImage(kWeatherImage, 1, 0, 0, m_next.spriteWidth, m_next.spriteHeight);

  // Particles beyond the new count would stand still where they are.
  for (int i = m_next.count; i < m_current.count; ++i) SetBillboardInUse(i, 0);
  m_current.count = m_next.count;
  m_current.spriteWidth = m_next.spriteWidth;
  m_current.spriteHeight = m_next.spriteHeight;
  for (int32_t& s : m_current.slots) s = slot;
  const int range = SpawnHeightRange(m_next.max.y);
  for (int i = 0; i < m_current.count; ++i) {
    // Image 101 marks a particle that already fell as the new weather: it keeps its place and just
    // switches to image 100, so nothing jumps. The rest are lifted above the new top and dressed.
    // They keep their x and z, which the next Update wraps into the new area if needed.
    if (GetBillboardImage(i) == kWeatherNextImage) {
      SetBillboardImage(i, kWeatherImage);
      continue;
    }
    d3dx::Vector3 p = Position(i);
    p.y = m_next.max.y + static_cast<float>(os::Rand() % range);
    SetBillboardPositionF(i, p.x, p.y, p.z);
    Dress(i, m_next.kind, m_next);
  }
  m_current.rotation = m_next.rotation;
  m_current.min = m_next.min;
  m_current.max = m_next.max;
  m_current.step = m_next.step;
  m_current.active = m_next.active;
  m_current.kind = m_next.kind;
  m_current.rate = m_next.rate;
  m_pending = 0;
  m_converted.fill(0);
}

// [SECTION] Update

void CParticleEmitter::Update() {
  if (m_current.count == 0) return;
  // The added 1 keeps the divisor above zero when the measured rate is 0.
  const double fps = GetMeasuredFps(0) + 1.0;
  m_phaseModulus = WeatherPhaseModulus(fps);
  m_current.step = WeatherStepSize(m_current.kind, fps, m_timeScale);

  if (!m_pending) {
    for (int i = 0; i < m_current.count; ++i) {
      d3dx::Vector3 p = Position(i);
      Move(m_current.kind, m_current, i, p);
      // Tested after the move and before the wrap, so that a particle which fell out is placed
      // anew and written once.
      if (p.y < m_current.min.y) p = WeatherSpawnPoint(m_current.min, m_current.max);
      Wrap(p, m_current);
      SetBillboardPositionF(i, p.x, p.y, p.z);
    }
    return;
  }

  m_next.step = WeatherStepSize(m_next.kind, fps, m_timeScale);
  const int next = m_next.kind, current = m_current.kind;
  for (int i = 0; i < m_current.count; ++i) {
    d3dx::Vector3 p = Position(i);
    // Unconverted particles keep moving as the current weather, and so do all of them when the
    // change leads to no weather. Converted ones move as the next kind. If there is no current
    // weather, unconverted particles fall like rain, using the next weather's step and rotation,
    // so that they reach the bottom and can be decided on there.
    if ((!m_converted[i] || next == kWeatherNone) && current != kWeatherNone)
      Move(current, m_current, i, p);
    else
      Move(next == kWeatherRain || (current == kWeatherNone && !m_converted[i]) ? kWeatherRain : next, m_next, i, p);

    // Particles change over only here, on falling out at the bottom, so none changes its look in
    // mid-air.
    if (p.y < m_current.min.y) {
      bool belongsToNext = false;
      float extra = 0;
      if (current == kWeatherNone) {
        // The draw is 0 to 1000. At progress 0.25 the values 0 to 250 convert the particle, about
        // one in four, and the others hide it; at progress 1 every draw converts. The branch for
        // an existing weather uses the same odds, unless the change is forced.
        if (m_progress * 1000.0f < static_cast<float>(os::Rand() % 1001)) {
          SetBillboardInUse(i, 0);
        } else {
          SetBillboard(i, kWeatherNextImage, p.x, p.y, p.z, kParticleFlags);
          m_converted[i] = 1;
          Dress(i, next, m_next);
          belongsToNext = true;
        }
      } else if (m_forced || static_cast<float>(os::Rand() % 1001) <= m_progress * 1000.0f) {
        SetBillboard(i, kWeatherNextImage, p.x, p.y, p.z, kParticleFlags);
        m_converted[i] = 1;
        Dress(i, next, m_next);
        // A particle leaving for "no weather" is gone; one staying falls on.
        if (next == kWeatherNone) SetBillboardInUse(i, 0);
        // Rain falls far faster than snow or petals, so many drops can land close together; 0 to
        // 99 of additional height staggers their return.
        if (current == kWeatherRain && (next == kWeatherSnow || next == kWeatherPetals))
          extra = static_cast<float>(os::Rand() % 100);
        belongsToNext = true;
      } else {
        // The draw was lost, so the particle gets the current weather's image and look for another
        // fall.
        SetBillboard(i, kWeatherImage, p.x, p.y, p.z, kParticleFlags);
        Dress(i, current, m_current);
      }
      const d3dx::Vector3 s = belongsToNext ? WeatherSpawnPoint(m_next.min, m_next.max)
                                            : WeatherSpawnPoint(m_current.min, m_current.max);
      // Both cases enter at the next volume's top; only x and z depend on which weather the
      // particle belongs to.
      p = {s.x, m_next.max.y + extra, s.z};
    }

    // Converted particles wrap in the next volume and others in the current one; without a weather
    // on the relevant side the position stays unwrapped.
    if (m_converted[i] && next != kWeatherNone) Wrap(p, m_next);
    else if (current != kWeatherNone) Wrap(p, m_current);
    SetBillboardPositionF(i, p.x, p.y, p.z);
  }
}
