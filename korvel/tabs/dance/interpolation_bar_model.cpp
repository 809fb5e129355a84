#include "korvel/tabs/dance/interpolation_bar_model.h"

#include <algorithm>

#include "korvel/tabs/shared/number_text.h"

namespace korvel::tabs {

BlendBarLengths ApplyBlendLengths(const std::string& forwardText, const std::string& backwardText,
                                  const std::string& lastForward, const std::string& lastBackward,
                                  int ticksPerFrame) {
  const CheckedNumber forward = CheckNumberText(ToHalfWidth(forwardText), lastForward, 0, kBlendLengthMaxFrames);
  const CheckedNumber backward = CheckNumberText(ToHalfWidth(backwardText), lastBackward, 0, kBlendLengthMaxFrames);
  return {forward.text, backward.text, forward.value * ticksPerFrame, backward.value * ticksPerFrame};
}

BlendBarLengths BlendLengthsFromTicks(int forwardTicks, int backwardTicks, int ticksPerFrame) {
  const int f = std::max(1, ticksPerFrame);
  return {std::to_string(forwardTicks / f), std::to_string(backwardTicks / f), forwardTicks / f * f,
          backwardTicks / f * f};
}

}  // namespace korvel::tabs
