/*
 * Accepts only rates that divide 120 ticks evenly and updates both rate fields together.
 */
#include "korvel/timeline/items/time_base.h"

namespace korvel::timeline {

bool TimeBase::SetFps(int fps) {
  if (fps <= 0 || fps > kTicksPerSecond || kTicksPerSecond % fps != 0) return false;
  m_fps = fps;
  m_ticksPerFrame = kTicksPerSecond / fps;
  return true;
}

}  // namespace korvel::timeline
