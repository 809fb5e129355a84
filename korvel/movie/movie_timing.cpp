#include "korvel/movie/movie_timing.h"

#include <algorithm>
#include <cmath>

namespace korvel::movie {
namespace {

// Seconds to units, truncated; values beyond the range end up at its edges.
int64_t ToUnits(double seconds) {
  const double units = std::trunc(seconds * double(kUnitsPerSecond));
  if (!(units > -9.0e18)) return units != units ? 0 : INT64_MIN;
  return units < 9.0e18 ? int64_t(units) : INT64_MAX;
}

}  // namespace

std::vector<TimeSpan> SegmentSpans(const std::vector<int64_t>& durations) {
  std::vector<TimeSpan> spans;
  int64_t joined = 0;
  for (int64_t d : durations) {
    spans.push_back({joined, joined + d});
    joined += d;
  }
  return spans;
}

std::optional<AudioPlacement> PlaceMovieAudio(double timelineStart, double mediaStart, double mediaStop,
                                              int64_t fileDuration, int64_t joinedLength) {
  const int64_t t = ToUnits(timelineStart);
  const int64_t ms = ToUnits(mediaStart);
  const int64_t me = mediaStop != 0.0 ? ToUnits(mediaStop) : fileDuration;
  if (t < 0 || ms < 0 || me <= ms || t >= joinedLength) return std::nullopt;
  // The stretch's end on the movie's time line is t + (me - ms); it is cut at
  // the video's end in that same time base.
  const int64_t end = (me - ms) >= joinedLength - t ? joinedLength : t + (me - ms);
  if (end <= t) return std::nullopt;
  return AudioPlacement{{t, end}, ms};
}

int32_t WholeSeconds(int64_t units) { return int32_t(units / kUnitsPerSecond); }

}  // namespace korvel::movie
