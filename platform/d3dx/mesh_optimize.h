// Face adjacency and in-place optimisation of meshes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3dx/result.h"

namespace d3dx {

class Mesh;

// Optimisation flags.
inline constexpr std::uint32_t MESHOPT_COMPACT = 0x01000000;
inline constexpr std::uint32_t MESHOPT_ATTRSORT = 0x02000000;
inline constexpr std::uint32_t MESHOPT_VERTEXCACHE = 0x04000000;
// The epsilon the engine generates adjacency with.
inline constexpr float kAdjacencyEpsilon = 1.1920929e-7f;
// Adjacency entry of an edge no other face shares.
inline constexpr std::uint32_t kNoNeighbour = 0xFFFFFFFF;

// Three entries per face: for each edge (corners 0-1, 1-2, 2-0) the other face
// sharing it, or kNoNeighbour. Vertices whose positions differ by at most
// epsilon in every coordinate count as one point; faces that share an edge
// are paired two by two in face order. `adjacency` holds 3 x faces entries.
HRESULT GenerateAdjacency(const Mesh* mesh, float epsilon, std::uint32_t* adjacency);

// Optimises the mesh in place. MESHOPT_COMPACT drops the vertices no face
// uses. MESHOPT_ATTRSORT also puts the faces in attribute order (keeping their
// order within an attribute), numbers the vertices in the order the faces
// first use them and rebuilds the subset table, one range per attribute.
// MESHOPT_VERTEXCACHE also orders each attribute's faces for the GPU's
// post-transform vertex cache. A face keeps its corner order.
// adjacencyIn/adjacencyOut (3 per face, either may be null, they may be the
// same array) carry the adjacency over to the new face order; faceRemap (one
// per face, may be null) receives the new index of every old face, and
// vertexRemap the old index of every new vertex. Nothing changes when a face
// names a vertex outside the mesh or an adjacency entry names no face
// (D3DERR_INVALIDCALL) or memory runs out.
HRESULT OptimizeInplace(Mesh* mesh, std::uint32_t flags, const std::uint32_t* adjacencyIn,
                        std::uint32_t* adjacencyOut, std::uint32_t* faceRemap,
                        std::vector<std::uint32_t>* vertexRemap = nullptr);

}  // namespace d3dx
