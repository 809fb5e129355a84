/*
 * Checks how a key track turns its appended values into one number for a position t. The number of
 * values picks the method: zero for none, then a constant, a straight line or a spline. Results
 * come back as doubles that hold a value rounded to float, and slot numbers outside the set are
 * refused.
 */
#include "korvel/scene/key_tracks.h"

#include <gtest/gtest.h>

#include "engine/util/math_functions.h"

namespace korvel {
namespace {

TEST(KeyTracks, EvaluateFollowsTheNumberOfValues) {
  KeyTrackSet tracks(4);
  tracks.AppendKey(1, 2.5);
  tracks.AppendKey(2, 1.0);
  tracks.AppendKey(2, 3.0);
  for (double v : {0.0, 4.0, 1.0}) tracks.AppendKey(3, v);

  EXPECT_EQ(EvaluateKeyTrack(tracks, 0, 0.3), 0.0);   // no values
  EXPECT_EQ(EvaluateKeyTrack(tracks, 1, 0.7), 2.5);   // one value
  // 1.0 + 0.25 * (3.0 - 1.0) = 1.5.
  EXPECT_EQ(EvaluateKeyTrack(tracks, 2, 0.25), 1.5);  // a straight line
  // Three values: the natural spline through them at 0, 1, 2, taken at 2t.
  const double samples[] = {0.0, 4.0, 1.0};
  EXPECT_EQ(EvaluateKeyTrack(tracks, 3, 0.5), 4.0);
  EXPECT_EQ(EvaluateKeyTrack(tracks, 3, 0.3),
            static_cast<double>(static_cast<float>(CubicSplineAt(samples, 3, 0.6))));
  // At 2t = 0.5 the line from 0 to 4 would give 2.0, while the natural spline bulges above it to
  // about 2.66.
  EXPECT_NE(EvaluateKeyTrack(tracks, 3, 0.25), 2.0);  // not the straight line
}

TEST(KeyTracks, ResultsAreRoundedToSinglePrecision) {
  KeyTrackSet tracks(1);
  tracks.AppendKey(0, 0.0);
  tracks.AppendKey(0, 1.0);
  // 0.1 has no exact binary form, so its float and double roundings differ and show which one was
  // returned.
  const double v = EvaluateKeyTrack(tracks, 0, 0.1);
  EXPECT_EQ(v, static_cast<double>(0.1f));
  EXPECT_NE(v, 0.1);
}

TEST(KeyTracks, SlotsOutsideTheSetAreRefusedAndEvaluateToZero) {
  KeyTrackSet tracks(2);
  EXPECT_FALSE(tracks.AppendKey(2, 1.0));
  EXPECT_FALSE(tracks.AppendKey(-1, 1.0));
  EXPECT_EQ(EvaluateKeyTrack(tracks, 7, 0.5), 0.0);
  EXPECT_EQ(EvaluateKeyTrack(tracks, -1, 0.5), 0.0);
  // A negative or an oversized count gives an empty set instead of an allocation of that size.
  EXPECT_EQ(KeyTrackSet(-3).SlotCount(), 0);
  EXPECT_EQ(KeyTrackSet(100000).SlotCount(), 0);
  tracks.Release();
  EXPECT_EQ(tracks.SlotCount(), 0);
}

}  // namespace
}  // namespace korvel
