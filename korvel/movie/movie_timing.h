#pragma once
// The time arithmetic of the movie's assembly, in 100-ns units: where each
// segment lies on the joined video, and which stretch of a sound file plays
// where. Pure functions.
#include <cstdint>
#include <optional>
#include <vector>

namespace korvel::movie {

inline constexpr int64_t kUnitsPerSecond = 10000000;

struct TimeSpan {
  int64_t start = 0;
  int64_t stop = 0;
};

// Segment i lies from the sum of the durations before it to that sum plus its
// own; the last span's stop is the joined video's length.
std::vector<TimeSpan> SegmentSpans(const std::vector<int64_t>& durations);

// One sound file on the movie: it plays from `timeline.start` to
// `timeline.stop`, taking the file from `mediaStart` on.
struct AudioPlacement {
  TimeSpan timeline;
  int64_t mediaStart = 0;
  int64_t MediaStop() const { return mediaStart + (timeline.stop - timeline.start); }
};

// Where a sound file added with these seconds plays: media stop 0 means the
// file's end (fileDuration). The sound ends at the end of its media stretch or
// at the joined video's end, whichever comes first, both compared on the
// movie's time line. Nothing (no sound) when that leaves no time, the stretch
// is empty or reversed, or a start is negative.
std::optional<AudioPlacement> PlaceMovieAudio(double timelineStart, double mediaStart, double mediaStop,
                                              int64_t fileDuration, int64_t joinedLength);

// Whole seconds of a position for the progress display.
int32_t WholeSeconds(int64_t units);

}  // namespace korvel::movie
