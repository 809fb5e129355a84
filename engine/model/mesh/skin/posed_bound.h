// The screen bound of posed models: a rectangle in normalised device
// coordinates (x and y from -1 to 1, y up) that holds every pixel their
// draws can cover as they are posed now, the outline's shell included.
// A model that cannot be bounded (a point at or behind the eye's near
// distance, a vertex whose weights leave the hull of its bones, bones the
// palette does not place) makes the bound the whole view.
#pragma once

#include <algorithm>

struct PosedBound {
  bool whole = false;  // some point could not be bounded: everything may be covered
  bool any = false;    // some point was added
  float minX = 0, minY = 0, maxX = 0, maxY = 0;

  void Add(float x, float y) {
    if (!(x == x) || !(y == y)) {  // NaN: nothing can be said
      whole = true;
      return;
    }
    if (!any) {
      minX = maxX = x;
      minY = maxY = y;
      any = true;
      return;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
};

// While a collection is alive, every pose-only update of a mesh adds the
// mesh's posed bound, with the view and projection it was given, to the
// collection's bound: posing a frame's models once more as their draws pose
// them bounds what those draws will cover. One collection at a time, on the
// drawing thread.
class PosedBoundCollection {
 public:
  explicit PosedBoundCollection(PosedBound* bound);
  ~PosedBoundCollection();
  PosedBoundCollection(const PosedBoundCollection&) = delete;
  PosedBoundCollection& operator=(const PosedBoundCollection&) = delete;
};

// The bound of the collection alive now, or null.
PosedBound* CollectedPosedBound();
