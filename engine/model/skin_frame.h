// The engine's frame record: the hierarchy frame with the matrices that
// posing keeps beside the local one. Records are made with new and their
// names with new[] (by the allocator and by frame insertion alike).
#pragma once

#include <cstdint>

#include "platform/d3dx/frame.h"

struct SkinFrame : d3dx::Frame {
  // Copy of the local matrix as loaded (read where the loaded pose is needed).
  d3dx::Matrix AlternativeCombinedMatrix;
  d3dx::Matrix LoadedLocalMatrix;
  // Local x parent combined; what bones and attach points use.
  d3dx::Matrix CombinedTransformationMatrix;
  d3dx::Matrix LoadedLocalMatrix3;
  std::uint8_t FrameState = 0;

  SkinFrame* Sibling() const { return static_cast<SkinFrame*>(pFrameSibling); }
  SkinFrame* FirstChild() const { return static_cast<SkinFrame*>(pFrameFirstChild); }
};
