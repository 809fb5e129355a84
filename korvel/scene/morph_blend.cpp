/*
 * Turns the sound around the lip clock into one mouth amount per character. Setters fill a
 * character's block, and the frame update then works out the amount from the active flag, the mode
 * and the waveform at hand. The amount carries over between frames, and some branches compare it
 * with the base to tell the first frame from later ones, so the update should run once per frame.
 */
#include "korvel/scene/morph_blend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "korvel/scene/scene_host.h"
#include "korvel/scene/scene_limits.h"

namespace korvel {

namespace {

constexpr double kDecay = 0.9;

MorphBlend g_blocks[kSceneCharacterCount];
double g_gain = 1.0;

bool IsCharacter(int c) { return c >= 0 && c < kSceneCharacterCount; }

// The voice waveform when one is loaded, else the music's when the project has
// music; empty when neither.
WaveformView ActiveWaveform() {
  SceneHost& host = GetSceneHost();
  const WaveformView voice = host.VoiceWaveform();
  if (voice.points && voice.count > 0) return voice;
  if (host.BgmPath().empty()) return {};
  const WaveformView bgm = host.BgmWaveform();
  return bgm.points && bgm.count > 0 ? bgm : WaveformView{};
}

// The waveform point index of lip-clock time t, taken back by the offset and
// never below 0; a time too large for an index lies past any waveform.
int64_t PointIndex(double t) {
  const double scaled = t * kWaveformPointsPerSecond;
  // The negated test also sends a NaN time here, which would otherwise reach the integer cast.
  if (!(scaled < static_cast<double>(std::numeric_limits<int32_t>::max()))) {
    return std::numeric_limits<int32_t>::max();
  }
  const int64_t index = scaled > 0.0 ? static_cast<int64_t>(scaled) - kMorphBlendOffset : -kMorphBlendOffset;
  return std::max<int64_t>(index, 0);
}

}  // namespace

void SetCharacterMorphBlend(int character, double base, int32_t mode) {
  if (!IsCharacter(character)) return;
  g_blocks[character].base = base;
  g_blocks[character].mode = mode;
}

void SetCharacterMouthShape(int character, int32_t shape) {
  if (!IsCharacter(character)) return;
  // The old shape must be saved before it is overwritten.
  g_blocks[character].previousShape = g_blocks[character].shape;
  g_blocks[character].shape = shape;
}

void SetCharacterMorphBlendActive(int character, int32_t flag) {
  if (IsCharacter(character)) g_blocks[character].active = flag;
}

int32_t IsCharacterMorphBlendActive(int character) {
  return IsCharacter(character) ? g_blocks[character].active : 0;
}

double GetCharacterMorphBlendAmount(int character) {
  return IsCharacter(character) ? g_blocks[character].amount : 0.0;
}

MorphBlend GetCharacterMorphBlendBlock(int character) {
  return IsCharacter(character) ? g_blocks[character] : MorphBlend{};
}

void SetCharacterMorphBlendAmount(int character, double amount) {
  if (IsCharacter(character)) g_blocks[character].amount = amount;
}

void SetMorphBlendGain(double gain) { g_gain = gain; }
double GetMorphBlendGain() { return g_gain; }

void UpdateCharacterMorphBlend(int character, double t) {
  if (!IsCharacter(character)) return;
  MorphBlend& b = g_blocks[character];
  if (!b.active) {
    // With base 0.5, an amount of 0.5 goes to 0.45 and then to 0. An amount that differs from the
    // base, as loudness mostly leaves it, drops to 0 at once.
    b.amount = b.amount == b.base ? b.base * kDecay : 0.0;
    return;
  }
  const WaveformView wave = ActiveWaveform();
  if (!wave.points || b.mode != 0) {
    // Opening from 0 takes one step at nine tenths: base 0.5 gives 0.45, then 0.5 from the next
    // frame on.
    b.amount = b.amount != 0.0 ? b.base : b.base * kDecay;
    return;
  }
  const int64_t n = static_cast<int64_t>(wave.count);
  const int64_t index = PointIndex(t);
  if (n < index - kMorphBlendWindow) return;
  int64_t window = kMorphBlendWindow;
  // Near the end the window shrinks to the points that remain: with 100 points and index 97, a
  // longer window becomes 3.
  if (index + window >= n) window = n - index;
  // Returning here also prevents a division by zero below; the amount keeps its last value.
  if (window <= 0) return;  // the clock stands at or past the last point
  double sum = 0.0;
  for (int64_t i = index; i < index + window; ++i) sum += std::abs(wave.points[i] - kWaveformSilence) * g_gain;
  // Dividing by the silence level sets the scale: at gain 1, points at 0 or at twice that level
  // average to 1.
  const double average = sum / static_cast<double>(window) / kWaveformSilence;
  // The threshold is a gate, not an offset: a quieter average gives 0, a louder one is scaled in
  // full. The base plays no part here.
  b.amount = std::min(kMorphBlendScale * (average < kMorphBlendThreshold ? 0.0 : average), 1.0);
}

void ResetMorphBlends() {
  for (MorphBlend& b : g_blocks) b = {};
  g_gain = 1.0;
}

}  // namespace korvel
