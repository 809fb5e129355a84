// Where each element of a flexible vertex format sits inside one vertex, for
// the mesh code that copies or writes single elements.
#pragma once

#include <cstdint>

namespace d3dx {

// Offsets of each element a format may have, in stored order (0xFFFFFFFF absent).
struct FvfLayout {
  std::uint32_t size = 0;
  std::uint32_t position = 0, positionSize = 0;
  // Blend weights follow x, y, z; with a LASTBETA flag the last beta holds
  // four bone index bytes instead of a weight.
  std::uint32_t blendWeights = 0, blendIndices = ~0u;
  std::uint32_t normal = ~0u, psize = ~0u, diffuse = ~0u, specular = ~0u;
  std::uint32_t tex[8] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
  std::uint32_t texSize[8] = {};
};

// The layout of a format; size 0 for a format without position.
FvfLayout FvfLayoutOf(std::uint32_t fvf);

// Copies one vertex between formats: position, the blend weights and indices
// both have, and every other element both have; the rest of `dst` is untouched.
void CopyVertexElements(const FvfLayout& from, const std::uint8_t* src, const FvfLayout& to,
                        std::uint8_t* dst);

}  // namespace d3dx
