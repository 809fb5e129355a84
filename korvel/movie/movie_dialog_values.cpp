/*
 * Turns dialog values into sizes and ranges from arguments alone, keeping no state. The resolution
 * helpers share one table, so an entry number counts within its aspect's part. SizeFromEdit ends
 * in ClampMovieSize, while RangeEditValue supplies numbers that ClampRange can fit to the
 * ProjectRangeLimits result.
 */
#include "korvel/movie/movie_dialog_values.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace korvel::movie {

int32_t FirstResolutionEntry(int32_t aspect) { return aspect == 0 ? 0 : 5; }
int32_t ResolutionEntryCount(int32_t aspect) { return aspect == 0 ? 5 : 3; }

std::string ResolutionEntryText(int32_t aspect, int32_t i) {
  if (i < 0 || i >= ResolutionEntryCount(aspect)) return {};
  const MovieSize& s = kResolutionTable[FirstResolutionEntry(aspect) + i];
  char text[32];
  std::snprintf(text, sizeof text, "%d×%d", s.width, s.height);
  return text;
}

int32_t FindResolutionEntry(int32_t aspect, MovieSize size) {
  for (int32_t i = 0; i < ResolutionEntryCount(aspect); ++i)
    if (kResolutionTable[FirstResolutionEntry(aspect) + i] == size) return i;
  return -1;
}

MovieSize ClampMovieSize(int32_t aspect, MovieSize s) {
  if (aspect == 0) {
    // The low test wins: 2000 x 100 becomes 320 x 240.
    if (s.width <= 320 || s.height <= 240) s = {320, 240};
    else if (s.width >= 1440 || s.height >= 1080) s = {1440, 1080};
  } else {
    if (s.width <= 426 || s.height <= 240) s = {426, 240};
    else if (s.width >= 1920 || s.height >= 1080) s = {1920, 1080};
  }
  // An edited width of 720 gives 720 / 16 x 9 = 405; 406 matches the table's entry.
  if (s.height == 405) s.height = 406;
  return s;
}

MovieSize SizeFromEdit(int32_t aspect, MovieSize s, bool widthChanged) {
  if (widthChanged) s.height = aspect == 0 ? s.width / 4 * 3 : s.width / 16 * 9;
  else s.width = aspect == 0 ? s.height / 3 * 4 : s.height / 9 * 16;
  return ClampMovieSize(aspect, s);
}

double RangeEditValue(const std::string& text) {
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str() || errno == ERANGE) return 0;
  // Past 32 bits the value wraps ("4294967301" gives 5); past 64 bits it has already read as 0.
  return double(uint32_t(int32_t(v)));
}

RangeLimits ProjectRangeLimits(int32_t startTicks, int32_t lengthTicks, double frameRate, int32_t unit) {
  RangeLimits r;
  // At 30 fps, start 300 and length 1200 give frames 75 to 375, or seconds 2 to 12.
  r.lo = std::trunc(double(startTicks) * frameRate / 120.0);
  r.hi = std::trunc(double(lengthTicks) * frameRate / 120.0 + r.lo);
  if (unit == 1 && frameRate > 0) {
    r.lo = std::trunc(r.lo / frameRate);
    r.hi = std::trunc(r.hi / frameRate);
  }
  return r;
}

void ClampRange(const RangeLimits& limits, double* start, double* end) {
  for (double* v : {start, end}) {
    if (limits.lo > *v) *v = limits.lo;
    else if (limits.hi < *v) *v = limits.hi;
  }
  // Start 80 and end 50 become 50 and 50.
  if (*end < *start) *start = *end;
}

}  // namespace korvel::movie
