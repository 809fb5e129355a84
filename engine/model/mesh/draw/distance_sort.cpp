// Back-to-front ordering by distance.
#include "engine/model/mesh/draw/distance_sort.h"

#include <algorithm>
#include <cmath>
#include <limits>

void SortByDistanceDescending(DistanceIndexPair* pairs, int count) {
  if (!pairs || count <= 1) return;
  // A NaN would break the strict ordering std::sort needs; it ranks as nearest.
  auto key = [](float d) { return std::isnan(d) ? -std::numeric_limits<float>::infinity() : d; };
  std::sort(pairs, pairs + count, [&](const DistanceIndexPair& a, const DistanceIndexPair& b) {
    return key(a.distance) > key(b.distance);
  });
}
