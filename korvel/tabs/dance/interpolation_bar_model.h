#pragma once
// The default-interpolation bar without its widget: the two lengths in frames
// as typed (full-width digits are taken as half-width ones; a text that is not
// a number gives back the last valid one), turned into ticks at the project's
// ticks per frame, and the values a reset restores.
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

BlendBarLengths ApplyBlendLengths(const std::string& forwardText, const std::string& backwardText,
                                  const std::string& lastForward, const std::string& lastBackward,
                                  int ticksPerFrame);

// The texts a project's stored lengths show: whole frames.
BlendBarLengths BlendLengthsFromTicks(int forwardTicks, int backwardTicks, int ticksPerFrame);

}  // namespace korvel::tabs
