/*
 * Finds the 48 expression bytes of a character or user face and eases the live weights over time.
 * A view points straight at the bytes it was given, so writes through it land there. Starting a
 * blend writes its first weights and stores the timing; an update each frame then moves the
 * weights on until the time runs out. The timing is kept here, apart from the weights, so
 * resetting one does not reset the other.
 */
#include "korvel/scene/expression_blend.h"

#include <algorithm>
#include <cstring>

#include "engine/character/character_layout.h"
#include "engine/character/character_slots.h"
#include "engine/util/math_functions.h"
#include "korvel/scene/render_state.h"
#include "korvel/scene/scene_host.h"
#include "korvel/scene/scene_limits.h"

namespace korvel {

namespace {

// Where the expression bytes begin inside a face slot of the record.
constexpr size_t kExpressionInFaceSlot = 20;
// The weights follow eight 4-byte parameters, so they start at byte 32 and end at byte 48.
constexpr int kWeightsOffset = kExpressionParameters * 4;

constexpr double kEaseCurve[] = {0.0, 0.05, 0.2, 0.8, 0.95, 1.0};
constexpr int kEaseCurveSamples = 6;
// The samples sit at positions 0 to 5, so a span of 6 reaches the last one after five sixths of
// the duration.
constexpr double kEaseCurveSpan = 6.0;

struct ExpressionBlend {
  double remaining = 0.0;
  double duration = 0.0;
};

ExpressionBlend g_blends[kSceneCharacterCount];

bool IsCharacter(int c) { return c >= 0 && c < kSceneCharacterCount; }

// The face number is not checked here, so callers must pass one that lies inside the record.
ExpressionSlot CharacterSlotView(int character, int face) {
  CharacterRecord* record = IsCharacter(character) ? GetCharacterSlot(character) : nullptr;
  if (!record) return ExpressionSlot{};
  uint8_t* bytes = reinterpret_cast<uint8_t*>(record);
  return ExpressionSlot{bytes + chr::kFaceSlots + face * chr::kFaceSlotBytes + kExpressionInFaceSlot};
}

void SetAllWeights(int character, float w) {
  ExpressionSlot live = GetLiveExpressionSlot(character);
  for (int i = 0; i < kExpressionWeights; ++i) live.SetWeight(i, w);
}

}  // namespace

int32_t ExpressionSlot::Parameter(int i) const {
  int32_t v = 0;
  // Copying the bytes avoids a misaligned int32 read, since a view may start at any address.
  if (m_bytes && i >= 0 && i < kExpressionParameters) std::memcpy(&v, m_bytes + 4 * i, 4);
  return v;
}

void ExpressionSlot::SetParameter(int i, int32_t value) {
  if (m_bytes && i >= 0 && i < kExpressionParameters) std::memcpy(m_bytes + 4 * i, &value, 4);
}

float ExpressionSlot::Weight(int i) const {
  float v = 0.0f;
  if (m_bytes && i >= 0 && i < kExpressionWeights) std::memcpy(&v, m_bytes + kWeightsOffset + 4 * i, 4);
  return v;
}

void ExpressionSlot::SetWeight(int i, float value) {
  if (m_bytes && i >= 0 && i < kExpressionWeights) std::memcpy(m_bytes + kWeightsOffset + 4 * i, &value, 4);
}

ExpressionSlot GetLiveExpressionSlot(int character) { return CharacterSlotView(character, 0); }

ExpressionSlot GetExpressionSlot(int character, int face) {
  if (!IsCharacter(character)) return ExpressionSlot{};
  if (face >= kFirstUserFace && face < kFirstUserFace + kUserFaceCount)
    return ExpressionSlot{GetSceneHost().UserFaceEntry(face - kFirstUserFace)};
  if (face >= 0 && face < kCharacterExpressionSlots) return CharacterSlotView(character, face);
  return ExpressionSlot{};
}

// The blend timing stays as it is, so a blend still running writes over the cleared weights at its
// next update.
void SetCharacterExpression(int character, const int32_t parameters[kExpressionParameters]) {
  ExpressionSlot live = GetLiveExpressionSlot(character);
  if (live.IsNull()) return;
  for (int i = 0; i < kExpressionParameters; ++i) live.SetParameter(i, parameters[i]);
  for (int i = 0; i < kExpressionWeights; ++i) live.SetWeight(i, 0.0f);
}

void ResetCharacterExpressions() {
  const int32_t neutral[kExpressionParameters] = {};
  for (int c = 0; c < kSceneCharacterCount; ++c) {
    SetCharacterExpression(c, neutral);
    SetCharacterLookAtFlag(c, 0);
  }
}

// Replaces a blend that is still running. With remaining at 0 the given weight stays, because
// updates then return early.
void StartExpressionBlend(int character, double weight, double remaining, double duration) {
  if (!IsCharacter(character)) return;
  SetAllWeights(character, static_cast<float>(weight));
  g_blends[character] = {remaining, duration};
}

void UpdateExpressionBlend(int character, double dt) {
  if (!IsCharacter(character)) return;
  ExpressionBlend& b = g_blends[character];
  if (b.remaining == 0.0) return;
  double w = 1.0;
  // A duration of 0 or less skips the division and gives full weight at once.
  if (b.duration > 0.0) {
    // Halfway through, (1 - 0.5) x 6 is position 3, where the weight is 0.8. The cap holds back a
    // spline that swings above 1.
    w = std::min(CubicSplineAt(kEaseCurve, kEaseCurveSamples, (1.0 - b.remaining / b.duration) * kEaseCurveSpan),
                 1.0);
  }
  // Clamping to exactly 0 lets the equality tests on the remaining time detect the end.
  b.remaining = std::max(b.remaining - dt, 0.0);
  // The weights are sampled before the time is taken off, so the last frame
  // would leave them short of 1 for good; the frame that ends the blend
  // finishes it.
  if (b.remaining == 0.0) w = 1.0;
  SetAllWeights(character, static_cast<float>(w));
}

double GetExpressionBlendRemaining(int character) {
  return IsCharacter(character) ? g_blends[character].remaining : 0.0;
}

void ResetExpressionBlends() {
  for (ExpressionBlend& b : g_blends) b = {};
}

}  // namespace korvel
