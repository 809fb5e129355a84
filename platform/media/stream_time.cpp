#include "platform/media/stream_time.h"

#include <cmath>
#include <limits>

namespace media {

int64_t StreamTimestampAt(double seconds, int timeBaseNum, int timeBaseDen, int64_t start) {
  if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
  if (timeBaseNum <= 0 || timeBaseDen <= 0) return start;
  // The sum is formed in doubles and held below 2^63 before it becomes an
  // integer: the largest double under that bound is exactly representable.
  constexpr double kLimit = 9.2233720368547748e18;  // 2^63 - 1024
  const double ticks = seconds * double(timeBaseDen) / double(timeBaseNum);
  const double target = double(start) + ticks;
  if (!(target < kLimit)) return std::numeric_limits<int64_t>::max();
  if (target <= -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(target);
}

}  // namespace media
