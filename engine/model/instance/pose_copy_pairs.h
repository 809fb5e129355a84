// The frame pairs a pose copy writes: for every frame of a leader's model
// whose name the follower's model also has, the leader's frame and the
// follower's frame of that name. Resolved once per pair of trees and kept
// with the two trees' generations (CSkinMesh9::GetTreeGeneration), so that a
// reload, a merge or a removed frame on either side resolves them again.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/d3dx/frame.h"

struct PoseCopyPairs {
  // Generations of the trees the pairs were resolved for; 0 (never a
  // generation) until the first resolve.
  std::uint64_t sourceGeneration = 0;
  std::uint64_t targetGeneration = 0;
  std::vector<std::pair<const d3dx::Frame*, d3dx::Frame*>> pairs;

  bool IsFor(std::uint64_t source, std::uint64_t target) const {
    return source != 0 && sourceGeneration == source && targetGeneration == target;
  }
};

// Fills *out with the pairs of the two trees (either may be null: no pairs)
// in the order a by-name copy visits the source frames, each target frame the
// first of its name as D3DXFrameFind finds it. A source name that occurs
// twice gives two pairs; the later one wins when they are applied in order.
void ResolvePoseCopyPairs(const d3dx::Frame* sourceRoot, d3dx::Frame* targetRoot,
                          std::vector<std::pair<const d3dx::Frame*, d3dx::Frame*>>* out);
