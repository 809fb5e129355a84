/*
 * Converts the two default blend lengths between frame texts and ticks, returning both forms so
 * that they agree.
 */
#include "korvel/tabs/dance/interpolation_bar_model.h"

#include <algorithm>

#include "korvel/tabs/shared/field_values.h"
#include "korvel/tabs/shared/number_text.h"

namespace korvel::tabs {

BlendBarLengths ApplyBlendLengths(const std::string& forwardText, const std::string& backwardText,
                                  int ticksPerFrame) {
  const auto frames = [](const std::string& text) {
    return std::clamp(LeadingInt(ToHalfWidth(text)), 0, kBlendLengthMaxFrames);
  };
  const int forward = frames(forwardText), backward = frames(backwardText);
  return {std::to_string(forward), std::to_string(backward), forward * ticksPerFrame, backward * ticksPerFrame};
}

BlendBarLengths BlendLengthsFromTicks(int forwardTicks, int backwardTicks, int ticksPerFrame) {
  // The limit of 1 prevents a division by zero. Ticks are cut to whole frames: 63 at 4 per frame
  // shows 15 and returns 60.
  const int f = std::max(1, ticksPerFrame);
  return {std::to_string(forwardTicks / f), std::to_string(backwardTicks / f), forwardTicks / f * f,
          backwardTicks / f * f};
}

}  // namespace korvel::tabs
