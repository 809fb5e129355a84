/*
 * Checks that os::Rand repeats a fixed sequence for the seeds tried, stays within 0 to
 * os::kRandMax and keeps separate state per thread.
 */
#include "platform/os/crt_rand.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(CrtRand, seed_one_gives_the_microsoft_runtime_sequence) {
  os::Srand(1);
  const std::vector<int> expected = {41, 18467, 6334, 26500, 19169};
  std::vector<int> got;
  for (size_t i = 0; i < expected.size(); ++i) got.push_back(os::Rand());
  EXPECT_EQ(expected, got);
}

TEST(CrtRand, reseeding_restarts_the_sequence_and_values_stay_in_range) {
  os::Srand(12345);
  std::vector<int> first;
  for (int i = 0; i < 1000; ++i) {
    first.push_back(os::Rand());
    ASSERT_GE(first.back(), 0);
    ASSERT_LE(first.back(), os::kRandMax);
  }
  os::Srand(12345);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(first[i], os::Rand()) << "call " << i;
  os::Srand(0);
  EXPECT_EQ(38, os::Rand());  // 2531011 >> 16
}

TEST(CrtRand, each_thread_starts_as_if_seeded_with_one) {
  os::Srand(777);
  os::Rand();
  int other = -1;
  // The join comes before other is read, so the plain int needs no lock. 41 is the first value
  // after seed 1, so the 777 set in this thread has not reached the new one.
  std::thread([&] { other = os::Rand(); }).join();
  EXPECT_EQ(41, other);
}
