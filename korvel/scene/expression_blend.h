// Each character's expression: the live expression slot that the frame
// renderer morphs the face by, the expression slots every character carries
// (face numbers 0..19), the project's user faces (128..255), and the ease of
// the blend from one expression to the next over its duration.
#pragma once

#include <cstdint>

namespace korvel {

// Four from/to pairs of morph-target numbers (eye, eyebrow, mouth, cheek),
// the eight expression parameters of a face.
inline constexpr int kExpressionParameters = 8;
// Blend weights of the four pairs, in the order eye, eyebrow, cheek, mouth.
inline constexpr int kExpressionWeights = 4;
// Bytes of an expression: the parameters as int32, then the weights as float32.
inline constexpr int kExpressionSlotBytes = 48;

// A view of 48 expression bytes (little-endian, no alignment needed): in a
// character record they begin 20 bytes into the face slot of that number,
// face slot 0 being the live one; a user-face entry holds the same layout.
class ExpressionSlot {
 public:
  explicit ExpressionSlot(uint8_t* bytes = nullptr) : m_bytes(bytes) {}

  bool IsNull() const { return m_bytes == nullptr; }
  uint8_t* Bytes() const { return m_bytes; }

  // Parameter 0..7 and weight 0..3; other indexes read 0 and write nothing,
  // as does a null view.
  int32_t Parameter(int i) const;
  void SetParameter(int i, int32_t value);
  float Weight(int i) const;
  void SetWeight(int i, float value);

 private:
  uint8_t* m_bytes;
};

// The character's live expression slot (null view for a character outside 0..2).
ExpressionSlot GetLiveExpressionSlot(int character);
// Face numbers 128..255: the project's user-face entry (number - 128); 0..19:
// the character's expression slot of that number; a null view for any other
// number, for a character outside 0..2 and for a missing user face.
ExpressionSlot GetExpressionSlot(int character, int face);

// Writes the eight parameters into the live slot and clears its weights.
void SetCharacterExpression(int character, const int32_t parameters[kExpressionParameters]);
// All three characters get the neutral expression (all zeros) and lose their
// look-at flags.
void ResetCharacterExpressions();

// Sets the four blend weights to weight and starts an ease over duration
// seconds with remaining seconds left.
void StartExpressionBlend(int character, double weight, double remaining, double duration);
// Advances the character's blend by dt seconds: while time remains, the four
// weights follow the ease curve (a natural spline through 0, 0.05, 0.2, 0.8,
// 0.95, 1) at (1 - remaining / duration) x 6, at most 1; the frame on which
// the remaining time reaches 0 sets them to exactly 1, where they stay.
void UpdateExpressionBlend(int character, double dt);
double GetExpressionBlendRemaining(int character);

// Blend timing of all three characters back to none (tests).
void ResetExpressionBlends();

}  // namespace korvel
