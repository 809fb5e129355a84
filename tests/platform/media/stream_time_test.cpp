// Seek timestamps from seconds, for ordinary and hostile time bases.
#include "platform/media/stream_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// A target is seconds * den / num ticks added to start: 1.001 * 30000 / 1001 = 30, and 900 + 30 =
// 930. Results past the top of int64_t are held at kMax, as with 1e12 * 1.7e9 = 1.7e21, while NaN,
// negative or infinite times and a time base of 0 give start.
TEST(StreamTime, seek_targets_hold_to_the_timestamp_range) {
  const struct {
    const char* what;
    double seconds;
    int num, den;
    int64_t start, expected;
  } cases[] = {
      {"milliseconds", 2.5, 1, 1000, 0, 2500},
      {"frames at 30000/1001 from a start of 900", 1.001, 1001, 30000, 900, 930},
      {"negative and NaN times seek to the start", -4.0, 1, 90000, 77, 77},
      {"NaN", std::nan(""), 1, 90000, 77, 77},
      {"a time base of 1/1.7e9 and a long seek", 1.0e12, 1, 1700000000, 0, kMax},
      {"a start near the top of the range", 10.0, 1, 1000, kMax - 5, kMax},
      {"an infinite seek", HUGE_VAL, 1, 1000, 0, 0},
      {"a time base of 0", 3.0, 0, 1000, 12, 12},
  };
  for (const auto& c : cases)
    EXPECT_EQ(media::StreamTimestampAt(c.seconds, c.num, c.den, c.start), c.expected) << c.what;
}

}  // namespace
