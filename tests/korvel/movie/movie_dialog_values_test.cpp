/*
 * Checks the value rules behind the dialog with small tables: sizes from an edited side, the
 * resolution lists and the range limits, then the free space reported for a path. Aspect 0 is 4:3
 * and aspect 1 is 16:9 throughout. Range text is first read as a number and then clamped to limits
 * worked out from the project's ticks, fps and unit.
 */
#include "korvel/movie/movie_dialog_values.h"

#include <gtest/gtest.h>

namespace {

using namespace korvel::movie;

TEST(MovieSizes, AnEditedSideGivesTheOtherByTheAspectThenTheClamps) {
  struct Case {
    int32_t aspect, width, height;
    bool widthChanged;
    MovieSize expected;
  };
  // The other side comes from whole-number division: 1919 / 16 = 119, and 119 x 9 = 1071. Then the
  // limits apply: 100 wide ends at 426 x 240, 5000 wide at 1920 x 1080, and a negative side at the
  // minimum.
  const Case cases[] = {
      {1, 1000, 0, true, {1000, 558}},   {1, 100, 0, true, {426, 240}},    {1, 0, 405, false, {720, 406}},
      {1, 0, 720, false, {1280, 720}},   {1, 5000, 0, true, {1920, 1080}}, {1, 1919, 0, true, {1919, 1071}},
      {0, 640, 0, true, {640, 480}},     {0, 321, 0, true, {320, 240}},    {0, 330, 0, true, {330, 246}},
      {0, 0, 1080, false, {1440, 1080}}, {0, 0, 241, false, {320, 240}},   {0, 0, 299, false, {396, 299}},
      {0, -7, 0, true, {320, 240}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SizeFromEdit(c.aspect, {c.width, c.height}, c.widthChanged), c.expected)
        << c.aspect << " " << c.width << "x" << c.height;
  EXPECT_EQ(ClampMovieSize(1, {720, 405}), (MovieSize{720, 406}));
}

TEST(MovieSizes, TheResolutionListsOfBothAspects) {
  EXPECT_EQ(ResolutionEntryCount(0), 5);
  EXPECT_EQ(ResolutionEntryCount(1), 3);
  EXPECT_EQ(ResolutionEntryText(0, 0), "320×240");
  EXPECT_EQ(ResolutionEntryText(0, 4), "1024×768");
  EXPECT_EQ(ResolutionEntryText(1, 0), "720×406");
  EXPECT_EQ(ResolutionEntryText(1, 2), "1920×1080");
  EXPECT_EQ(ResolutionEntryText(1, 3), "");
  EXPECT_EQ(FindResolutionEntry(1, {1280, 720}), 1);
  EXPECT_EQ(FindResolutionEntry(0, {1280, 720}), -1);
  EXPECT_EQ(FindResolutionEntry(1, {0, 0}), -1);
}

TEST(MovieRange, TypedValuesAreKeptInsideTheProjectAndTheEndPullsTheStartDown) {
  // The project: from 1 s, 10 s long, at 30 fps: frames 30 .. 330.
  const RangeLimits frames = ProjectRangeLimits(120, 1200, 30, 0);
  EXPECT_EQ(frames.lo, 30);
  EXPECT_EQ(frames.hi, 330);
  // The end is (120 + 1260) / 120 ticks a second = 11.5 s.
  const RangeLimits seconds = ProjectRangeLimits(120, 1260, 30, 1);
  EXPECT_EQ(seconds.lo, 1);
  EXPECT_EQ(seconds.hi, 11) << "11.5 s truncated";
  struct Case {
    const char* start;
    const char* end;
    double wantStart, wantEnd;
  };
  // A start beyond the end gives way, as 200 with end 100 becomes 100. Empty text and letters
  // count as 0 and rise to the lower limit of 30.
  const Case cases[] = {
      {"40", "100", 40, 100},  {"0", "100", 30, 100},   {"500", "99999", 330, 330}, {"200", "100", 100, 100},
      {"-1", "100", 100, 100},  // -1 reads as 4294967295: beyond the end, then pulled down
      {"", "abc", 30, 30},
  };
  for (const Case& c : cases) {
    double start = RangeEditValue(c.start);
    double end = RangeEditValue(c.end);
    ClampRange(frames, &start, &end);
    EXPECT_EQ(start, c.wantStart) << c.start << " " << c.end;
    EXPECT_EQ(end, c.wantEnd) << c.start << " " << c.end;
  }
}

}  // namespace

#include "korvel/movie/movie_dialog_host.h"
#include "tests/support/temp_home.h"

namespace {

TEST(MovieFreeSpace, TheNearestExistingFolderAnswersForAPathNotMadeYet) {
  testsupport::TempDir dir;
  // The amount changes from moment to moment, so only its sign is checked.
  const int64_t here = korvel::movie::FreeBytesAt(dir.Path());
  EXPECT_GT(here, 0);
  // Folders not made yet count from the one that exists.
  EXPECT_GT(korvel::movie::FreeBytesAt(dir.Path() / "not" / "yet"), 0);
  EXPECT_GT(korvel::movie::FreeBytesAt(""), 0) << "the working folder";
}

}  // namespace
