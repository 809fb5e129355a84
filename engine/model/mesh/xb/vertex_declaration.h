// Vertex declarations as the binary model file stores them: up to 65
// elements of 8 bytes (stream, offset, type, method, usage, usage index)
// ending with an end-marker element, and the flexible vertex formats they
// stand for. Only the formats the binary model carries are converted:
// position (x, y, z, or transformed x, y, z, rhw), 1..5 blend weights with the
// last optionally replaced by four index bytes, a normal and one 2D texture
// coordinate pair.
#pragma once

#include <cstdint>

#include "engine/limits.h"

struct VertexElement {
  std::uint16_t Stream = 0;
  std::uint16_t Offset = 0;
  std::uint8_t Type = 0;
  std::uint8_t Method = 0;
  std::uint8_t Usage = 0;
  std::uint8_t UsageIndex = 0;
};
static_assert(sizeof(VertexElement) == 8);

namespace decl {
// Element types (sizes in DeclTypeSize).
inline constexpr std::uint8_t kFloat1 = 0, kFloat2 = 1, kFloat3 = 2, kFloat4 = 3, kColor = 4, kUbyte4 = 5;
inline constexpr std::uint8_t kUnused = 17;
// Element usages.
inline constexpr std::uint8_t kPosition = 0, kBlendWeight = 1, kBlendIndices = 2, kNormal = 3, kTexcoord = 5,
                              kPositionT = 9;
inline constexpr std::uint16_t kEndStream = 0xFF;
}  // namespace decl

using VertexDeclaration = VertexElement[kMeshBinDeclarationEntries];

// The end-marker element.
VertexElement VertexDeclarationEnd();
bool IsVertexDeclarationEnd(const VertexElement& e);
// Bytes of one element of that type; 0 for an unknown type.
std::uint32_t DeclTypeSize(std::uint8_t type);

// Fills all 65 entries for the format (the elements, the end marker, then
// zero entries); false for a format outside the supported set.
bool DeclarationFromFVF(std::uint32_t fvf, VertexDeclaration out);
// The format whose declaration is exactly this one (elements up to the end
// marker, which must come within the 65 entries); false when there is none.
bool FVFFromDeclaration(const VertexDeclaration declaration, std::uint32_t* fvf);
