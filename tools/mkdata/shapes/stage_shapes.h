#pragma once
// Flat-shaded shapes of the rigid sample models (stages and effects): quads,
// boxes and a sky dome, each with its own vertices, texture coordinates and
// exact normals, so faces keep hard edges. A mesh built with these always
// has texture coordinates, one per vertex.
#include <cstdint>

#include "tools/mkdata/shapes/skinned_mesh.h"

namespace mkdata {

// A quad a, b, c, d, in the order for which (b - a) x (d - a) points to the
// side it faces (the winding of every sample model's front faces), its
// texture repeating every `tile` units along a-b and a-d (0: once over the quad).
void AddQuad(SkinnedMesh& m, d3dx::Vector3 a, d3dx::Vector3 b, d3dx::Vector3 c, d3dx::Vector3 d,
             std::uint32_t material, float tile = 0);
// An axis-aligned box from lo to hi; its bottom is left out when `open` (it stands on the floor).
void AddBox(SkinnedMesh& m, d3dx::Vector3 lo, d3dx::Vector3 hi, std::uint32_t material, float tile = 0,
            bool open = true);
// The inside of a half sphere of the given radius over the origin, its
// texture's v running from the horizon (1) to the top (0).
void AddSkyDome(SkinnedMesh& m, float radius, std::uint32_t material);
// A flat disc of `segments` triangles facing up at height y.
void AddDisc(SkinnedMesh& m, d3dx::Vector3 centre, float radius, int segments, std::uint32_t material);

}  // namespace mkdata
