// Back-to-front ordering of drawables by their distance from the eye.
#pragma once

// One drawable (a container, an attribute group, a draw-table row) and its
// distance from the eye.
struct DistanceIndexPair {
  float distance;
  int index;
};

// Sorts pairs[0..count) by distance, largest first. A distance that is not a
// number sorts after every real one; count <= 0 does nothing.
void SortByDistanceDescending(DistanceIndexPair* pairs, int count);
