#pragma once
// What the geometry stage receives while a piece of drawing runs, from GL's
// pipeline statistics: the figures that explain a frame's cost on a software
// rasteriser, whose vertex work and triangle set-up run on the submitting
// thread alone.
#include <cstdint>
#include <functional>

struct GeometryCounts {
  bool available = false;        // false when the driver keeps no statistics
  std::uint64_t triangles = 0;   // primitives that reached clipping
  std::uint64_t vertexRuns = 0;  // vertex-shader invocations
  std::uint64_t fragments = 0;   // fragment-shader invocations
};

// The counts of everything `draw` sends, waited for to the end.
GeometryCounts CountGeometry(const std::function<void()>& draw);
