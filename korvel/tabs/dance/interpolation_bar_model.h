#pragma once
// The default-interpolation bar without its widget: the two lengths in frames
// as typed (full-width digits are taken as half-width ones; a text that is not
// a number gives 0), turned into ticks at the project's ticks per frame, and
// the values a reset restores.
#include <string>

namespace korvel::tabs {

inline constexpr int kBlendLengthMaxFrames = 999;  // three characters
inline constexpr const char* kResetForwardText = "0";
inline constexpr const char* kResetBackwardText = "15";

struct BlendBarLengths {
  std::string forwardText;
  std::string backwardText;
  int forwardTicks = 0;
  int backwardTicks = 0;
};

// The lengths of the typed texts, read by their leading number (0 without
// one) and kept in 0..999 frames; the texts become the numbers taken.
BlendBarLengths ApplyBlendLengths(const std::string& forwardText, const std::string& backwardText,
                                  int ticksPerFrame);

// The texts a project's stored lengths show: whole frames.
BlendBarLengths BlendLengthsFromTicks(int forwardTicks, int backwardTicks, int ticksPerFrame);

}  // namespace korvel::tabs
