#pragma once
// The value rules of the movie output dialog, without its controls: the
// resolution table, the size an edited side gives, the clamps of the output
// range and the conversions between its units and frame rates. Pure functions.
#include <cstdint>
#include <string>

namespace korvel::movie {

struct MovieSize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const MovieSize&) const = default;
};

// The eight entries: 4:3 320 x 240, 512 x 384, 640 x 480, 800 x 600,
// 1024 x 768, then 16:9 720 x 406, 1280 x 720, 1920 x 1080.
inline constexpr MovieSize kResolutionTable[8] = {{320, 240},  {512, 384},  {640, 480},   {800, 600},
                                                  {1024, 768}, {720, 406},  {1280, 720},  {1920, 1080}};
// The entries of an aspect (0 = 4:3, else 16:9): first index and count.
int32_t FirstResolutionEntry(int32_t aspect);
int32_t ResolutionEntryCount(int32_t aspect);
// "%d×%d" of the entry i of the aspect's list (UTF-8).
std::string ResolutionEntryText(int32_t aspect, int32_t i);
// The entry of the aspect's list equal to size; -1 when none is.
int32_t FindResolutionEntry(int32_t aspect, MovieSize size);

// The size clamps: 4:3 at or below 320 wide or 240 high gives 320 x 240, at
// or above 1440 or 1080 gives 1440 x 1080; 16:9 likewise with 426 x 240 and
// 1920 x 1080. Then a height of 405 becomes 406.
MovieSize ClampMovieSize(int32_t aspect, MovieSize size);
// The size after one side was edited: the other side follows the aspect
// (integer division first: 1000 at 16:9 gives 1000 / 16 x 9 = 558), then
// the clamps.
MovieSize SizeFromEdit(int32_t aspect, MovieSize edited, bool widthChanged);

// A range edit's text read as a signed integer and taken as unsigned 32-bit
// ("-1" reads as 4294967295); text that is no number reads as 0.
double RangeEditValue(const std::string& text);

// The project's range in the dialog's unit: lo and hi from the project's
// start and length in ticks of 1/120 s; in seconds both truncated.
struct RangeLimits {
  double lo = 0;
  double hi = 0;
};
RangeLimits ProjectRangeLimits(int32_t startTicks, int32_t lengthTicks, double frameRate, int32_t unit);
// Brings a typed range into the limits: each value below lo becomes lo,
// above hi becomes hi; then an end before the start pulls the start down.
void ClampRange(const RangeLimits& limits, double* start, double* end);

}  // namespace korvel::movie
