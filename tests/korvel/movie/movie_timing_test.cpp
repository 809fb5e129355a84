/*
 * Checks the movie's time arithmetic: segment lengths laid end to end as spans, a sound placed on
 * the movie's timeline, and units turned back into whole seconds. Lengths and results are int64
 * counts of kUnitsPerSecond, while the sound's positions go in as seconds in doubles. The tests
 * share no state and touch no files, so they can run in any order.
 */
#include "korvel/movie/movie_timing.h"

#include <gtest/gtest.h>

namespace {

using namespace korvel::movie;

constexpr int64_t kS = kUnitsPerSecond;

TEST(MovieTiming, SegmentsFollowOneAnotherWithoutGaps) {
  const auto spans = SegmentSpans({2 * kS, 3 * kS, kS / 2});
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0].start, 0);
  EXPECT_EQ(spans[0].stop, 2 * kS);
  EXPECT_EQ(spans[1].start, 2 * kS);
  EXPECT_EQ(spans[1].stop, 5 * kS);
  EXPECT_EQ(spans[2].start, 5 * kS);
  EXPECT_EQ(spans[2].stop, 5 * kS + kS / 2);
  EXPECT_TRUE(SegmentSpans({}).empty());
}

TEST(MovieTiming, SoundIsPlacedOnTheMovieAndCutAtTheVideosEnd) {
  // t is the start on the movie, ms and me are the start and stop within the sound, all in
  // seconds; an me of 0 means no stop is set. file and video are lengths in units.
  struct Case {
    const char* what;
    double t, ms, me;
    int64_t file, video;
    bool placed;
    int64_t start, stop, mediaStart;
  };
  // With a stop given, its distance from ms sets the length: 4 - 2 = 2 s placed at 1 s gives 1 to
  // 3 s.
  const Case cases[] = {
      {"whole file from 5 s, cut at the video's end", 0, 5, 0, 20 * kS, 10 * kS, true, 0, 10 * kS, 5 * kS},
      // The stretch ends at 7 + 58 = 65 s on the movie; the video ends at 60.
      {"a late start does not run past the video", 7, 0, 0, 58 * kS, 60 * kS, true, 7 * kS, 60 * kS, 0},
      {"a late start that ends before the video", 7, 0, 0, 50 * kS, 60 * kS, true, 7 * kS, 57 * kS, 0},
      {"a media stop is used as given", 1, 2, 4, 20 * kS, 10 * kS, true, kS, 3 * kS, 2 * kS},
      {"a media stop past the video is cut", 0, 0, 30, 40 * kS, 10 * kS, true, 0, 10 * kS, 0},
      {"a media start beyond the file", 0, 25, 0, 20 * kS, 10 * kS, false, 0, 0, 0},
      {"a media stop before the start", 0, 5, 3, 20 * kS, 10 * kS, false, 0, 0, 0},
      {"a timeline start at the video's end", 10, 0, 0, 20 * kS, 10 * kS, false, 0, 0, 0},
      {"a negative start", -1, 0, 0, 20 * kS, 10 * kS, false, 0, 0, 0},
      {"a file without length", 0, 0, 0, 0, 10 * kS, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const auto p = PlaceMovieAudio(c.t, c.ms, c.me, c.file, c.video);
    ASSERT_EQ(p.has_value(), c.placed) << c.what;
    // A refused placement has no spans to compare, so the zeros in those rows are never read.
    if (!p) continue;
    EXPECT_EQ(p->timeline.start, c.start) << c.what;
    EXPECT_EQ(p->timeline.stop, c.stop) << c.what;
    EXPECT_EQ(p->mediaStart, c.mediaStart) << c.what;
    EXPECT_LE(p->timeline.stop, c.video) << c.what;
  }
}

TEST(MovieTiming, SecondsAreTruncatedToIntegers) {
  // Seconds are truncated to 100 ns before anything else.
  const auto p = PlaceMovieAudio(0.00000019, 0, 0, kS, kS);
  ASSERT_TRUE(p);
  // 0.00000019 s is 1.9 units, which rounding would turn into 2.
  EXPECT_EQ(p->timeline.start, 1);
  EXPECT_EQ(WholeSeconds(kS * 3 - 1), 2);
  EXPECT_EQ(WholeSeconds(0), 0);
}

}  // namespace
