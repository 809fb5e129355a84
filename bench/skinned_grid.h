// A skinned test character as a text X file: a grid of columns x rows
// vertices standing in the x/y plane, rows `rowStep` apart. Three chains of
// twenty bones hang under the root; each third of the columns follows one
// chain, each vertex weighted between the two bones nearest its row. Set
// "Sway" turns every bone a little over one second. Shared by the benchmarks
// that pose and draw a skinned mesh of known size.
#pragma once

#include <string>

constexpr int kGridChains = 3, kGridBonesPerChain = 20;  // 60 bones

std::string SkinnedGridX(int columns, int rows, float rowStep);

// The triangles of a grid of columns x rows vertices.
constexpr int SkinnedGridTriangles(int columns, int rows) { return (rows - 1) * (columns - 1) * 2; }
