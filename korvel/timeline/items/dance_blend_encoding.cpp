/*
 * Translates a dance blend between list positions, stored values and one packed byte, and packs
 * two blend lengths into a 32-bit word. The FromChoice functions index tables while their inverses
 * compute the position, so a reordered list needs both sides changed. WithBlend and BlendAxisOf
 * must likewise agree on the foot-plus-3 axis form.
 */
#include "korvel/timeline/items/dance_blend_encoding.h"

namespace korvel::timeline {
namespace {

constexpr int kKindOfChoice[kBlendKindChoices] = {1, 2, 3, 4, 0, kBlendKindNone};
constexpr int kAxisOfChoice[kBlendAxisChoices] = {1, 2, 0, 4, 5, 3};
constexpr int kGripOfChoice[kGripChoices] = {1, 2, 3, 0};

int Clamp(int v, int count) { return v < 0 ? 0 : (v >= count ? count - 1 : v); }
int InList(int choice, int count) { return choice >= 0 && choice < count ? choice : 0; }

}  // namespace

int BlendKindFromChoice(int choice) { return kKindOfChoice[InList(choice, kBlendKindChoices)]; }
int BlendKindChoice(int kind) {
  int choice = kind - 1;
  // Stored 0 gives -1 above and moves to position 4, while kind 6 reaches position 5 by plain
  // subtraction.
  if (choice < 0) choice = kind + 4;
  return Clamp(choice, kBlendKindChoices);
}

int BlendAxisFromChoice(int choice) { return kAxisOfChoice[InList(choice, kBlendAxisChoices)]; }
int BlendAxisChoice(int axis) {
  const int choice = (axis == 0 || axis == 3) ? axis + 2 : axis - 1;
  return Clamp(choice, kBlendAxisChoices);
}

int GripFromChoice(int choice) { return kGripOfChoice[InList(choice, kGripChoices)]; }
int GripChoice(int grip) {
  int choice = grip - 1;
  if (choice < 0) choice = grip + 3;
  return Clamp(choice, kGripChoices);
}

int BlendAxisOf(uint8_t blendByte) {
  const int foot = blendByte & 0x03;
  return (blendByte & 0x04) ? foot : foot + 3;
}

int BlendKindOf(uint8_t blendByte) { return blendByte >> 4; }

uint8_t WithBlend(uint8_t blendByte, int kind, int axis) {
  // The second modulo keeps the foot in 0..2 for a negative axis. Axis 4 with kind 2 on a zero
  // byte gives 0x21, which BlendAxisOf reads back as 1 + 3.
  const int foot = ((axis % 3) + 3) % 3;
  const bool fixed = axis >= 0 && axis < 3;
  const int bits = (blendByte & 0x08) | ((kind & 0x0F) << 4) | (fixed ? 0x04 : 0) | foot;
  return static_cast<uint8_t>(bits);
}

}  // namespace korvel::timeline

#include "korvel/timeline/items/dance_blend_defaults.h"

namespace korvel::timeline {

uint32_t PackBlendLengths(int forwardTicks, int backwardTicks) {
  // Saturating keeps one length out of the other's half: 480 and 240 pack as 0x00F001E0.
  auto clamp16 = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v)); };
  return clamp16(forwardTicks) | (clamp16(backwardTicks) << 16);
}

void UnpackBlendLengths(uint32_t packed, int* forwardTicks, int* backwardTicks) {
  *forwardTicks = static_cast<int>(packed & 0xFFFF);
  *backwardTicks = static_cast<int>(packed >> 16);
}

}  // namespace korvel::timeline
