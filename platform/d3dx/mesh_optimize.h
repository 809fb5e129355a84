// Face adjacency and in-place optimisation of meshes.
#pragma once

#include <cstdint>

#include "platform/d3dx/result.h"

namespace d3dx {

class Mesh;

// Optimisation flags.
inline constexpr std::uint32_t MESHOPT_COMPACT = 0x01000000;
inline constexpr std::uint32_t MESHOPT_ATTRSORT = 0x02000000;
inline constexpr std::uint32_t MESHOPT_VERTEXCACHE = 0x04000000;
// The epsilon the engine generates adjacency with.
inline constexpr float kAdjacencyEpsilon = 1.1920929e-7f;

// Three entries per face: for each edge (corners 0-1, 1-2, 2-0) the other face
// sharing it, or 0xFFFFFFFF. Vertices whose positions differ by at most
// epsilon in every coordinate count as one point. `adjacency` holds
// 3 x faces entries.
HRESULT GenerateAdjacency(const Mesh* mesh, float epsilon, std::uint32_t* adjacency);

// Optimises the mesh in place. With MESHOPT_ATTRSORT the faces are put in
// attribute order (keeping their order within an attribute) and the subset
// table is rebuilt, one range per attribute. The vertex-cache and compaction
// orders are not applied: faces and vertices are left in their order
// otherwise, which every caller accepts (it changes speed, never the result).
// adjacencyIn/adjacencyOut (3 per face, either may be null) carry the
// adjacency over to the new face order; faceRemap (one per face, may be
// null) receives the new index of every old face.
HRESULT OptimizeInplace(Mesh* mesh, std::uint32_t flags, const std::uint32_t* adjacencyIn,
                        std::uint32_t* adjacencyOut, std::uint32_t* faceRemap);

}  // namespace d3dx
