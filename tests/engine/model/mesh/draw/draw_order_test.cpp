// Back-to-front ordering and the view shift.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/model/instance/view_shift.h"
#include "engine/model/mesh/draw/distance_sort.h"

// NaN compares false with every number, so a bare greater-than test is no valid sort order when
// one is present.
TEST(DrawOrder, pairs_sort_farthest_first_and_a_distance_that_is_no_number_goes_last) {
  std::vector<DistanceIndexPair> pairs = {{1.0f, 0}, {NAN, 1}, {5.0f, 2}, {-2.0f, 3}, {3.0f, 4}, {NAN, 5}};
  SortByDistanceDescending(pairs.data(), static_cast<int>(pairs.size()));
  const int farthestFirst[4] = {2, 4, 0, 3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pairs[i].index, farthestFirst[i]) << i;
  // The order of the two NaN entries is left open, so their indices are not checked.
  EXPECT_TRUE(std::isnan(pairs[4].distance) && std::isnan(pairs[5].distance));
  // A null array or a negative count must be harmless.
  SortByDistanceDescending(nullptr, 3);
  SortByDistanceDescending(pairs.data(), -1);
}

TEST(ViewShift, is_the_identity_until_set_and_then_the_translation_of_the_vector) {
  d3dx::Matrix m;
  EXPECT_EQ(GetViewShiftFlag(), 0);
  EXPECT_TRUE(d3dx::MatrixIsIdentity(BuildViewShiftMatrix(&m)));
  SetViewShift(1, 0.5f, -1.0f, 2.0f);
  BuildViewShiftMatrix(&m);
  EXPECT_EQ(GetViewShiftFlag(), 1);
  EXPECT_EQ(m._41, 0.5f);
  EXPECT_EQ(m._42, -1.0f);
  EXPECT_EQ(m._43, 2.0f);
  // The shift outlives the test, so it is put back to zero for tests that expect the identity.
  SetViewShift(0, 0, 0, 0);
}
