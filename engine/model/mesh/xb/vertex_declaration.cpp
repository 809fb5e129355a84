/*
 * Translates between flexible vertex format codes and the element tables that describe the same
 * vertex layout. DeclarationFromFVF lays the elements out in one fixed order with a running byte
 * offset, and so defines what a supported layout looks like. FVFFromDeclaration relies on it: it
 * derives a code from the usages, rebuilds the table from that code and compares the two. A change
 * to the forward direction therefore also changes what the reverse accepts.
 */
#include "engine/model/mesh/xb/vertex_declaration.h"

#include "platform/d3dx/mesh.h"

namespace {

constexpr std::uint32_t kLastBeta = d3dx::FVF_LASTBETA_UBYTE4;

// Blend values (weights, with the index bytes as the last) of a position kind.
int Betas(std::uint32_t position) {
  switch (position) {
    case d3dx::FVF_XYZB1: return 1;
    case d3dx::FVF_XYZB2: return 2;
    case d3dx::FVF_XYZB3: return 3;
    case d3dx::FVF_XYZB4: return 4;
    case d3dx::FVF_XYZB5: return 5;
    default: return 0;
  }
}

VertexElement Element(std::uint16_t offset, std::uint8_t type, std::uint8_t usage) {
  VertexElement e;
  e.Offset = offset;
  e.Type = type;
  e.Usage = usage;
  return e;
}

bool SameElement(const VertexElement& a, const VertexElement& b) {
  return a.Stream == b.Stream && a.Offset == b.Offset && a.Type == b.Type && a.Method == b.Method &&
         a.Usage == b.Usage && a.UsageIndex == b.UsageIndex;
}

}  // namespace

VertexElement VertexDeclarationEnd() {
  VertexElement e;
  e.Stream = decl::kEndStream;
  e.Type = decl::kUnused;
  return e;
}

bool IsVertexDeclarationEnd(const VertexElement& e) { return e.Stream == decl::kEndStream && e.Type == decl::kUnused; }

std::uint32_t DeclTypeSize(std::uint8_t type) {
  static const std::uint8_t sizes[17] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8};
  return type < 17 ? sizes[type] : 0;
}

bool DeclarationFromFVF(std::uint32_t fvf, VertexDeclaration out) {
  const std::uint32_t known = d3dx::FVF_POSITION_MASK | d3dx::FVF_NORMAL | d3dx::FVF_TEXCOUNT_MASK | kLastBeta;
  // Any bit without an element below, such as a diffuse colour, is refused, since ignoring it
  // would make the later offsets wrong.
  if (fvf & ~known) return false;
  const std::uint32_t position = fvf & d3dx::FVF_POSITION_MASK;
  const std::uint32_t texSets = (fvf & d3dx::FVF_TEXCOUNT_MASK) >> d3dx::FVF_TEXCOUNT_SHIFT;
  if (texSets > 1) return false;
  int n = 0;
  std::uint16_t at = 0;
  if (position == d3dx::FVF_XYZRHW) {
    if (fvf & kLastBeta) return false;
    out[n++] = Element(0, decl::kFloat4, decl::kPositionT);
    at = 16;
  } else if (position == d3dx::FVF_XYZ || Betas(position) > 0) {
    out[n++] = Element(0, decl::kFloat3, decl::kPosition);
    at = 12;
    const int betas = Betas(position);
    if ((fvf & kLastBeta) && betas == 0) return false;
    // The index bytes take the place of the last blend value. XYZB4 with the flag gives three
    // weights at offset 12 and the indices at 24, so the next element starts at 28; XYZB1 with it
    // gives indices and no weights.
    const int weights = (fvf & kLastBeta) ? betas - 1 : betas;
    if (weights > 4) return false;  // no element type holds five floats
    if (weights > 0) {
      out[n++] = Element(at, static_cast<std::uint8_t>(decl::kFloat1 + weights - 1), decl::kBlendWeight);
      at = static_cast<std::uint16_t>(at + 4 * weights);
    }
    if (fvf & kLastBeta) {
      out[n++] = Element(at, decl::kUbyte4, decl::kBlendIndices);
      at = static_cast<std::uint16_t>(at + 4);
    }
  } else {
    return false;
  }
  if (fvf & d3dx::FVF_NORMAL) {
    out[n++] = Element(at, decl::kFloat3, decl::kNormal);
    at = static_cast<std::uint16_t>(at + 12);
  }
  if (texSets == 1) out[n++] = Element(at, decl::kFloat2, decl::kTexcoord);
  out[n++] = VertexDeclarationEnd();
  for (; n < kMeshBinDeclarationEntries; ++n) out[n] = VertexElement{};
  return true;
}

// Writes *fvf only on success, so a refused declaration leaves the caller's value as it was.
bool FVFFromDeclaration(const VertexDeclaration declaration, std::uint32_t* fvf) {
  int count = 0;
  while (count < kMeshBinDeclarationEntries && !IsVertexDeclarationEnd(declaration[count])) ++count;
  if (count == kMeshBinDeclarationEntries) return false;
  // Read the format off the usages, then accept it only when its own
  // declaration is this one element for element.
  std::uint32_t f = 0;
  int weights = 0;
  bool indices = false, position = false, transformed = false;
  for (int i = 0; i < count; ++i) {
    const VertexElement& e = declaration[i];
    switch (e.Usage) {
      case decl::kPositionT: transformed = position = true; break;
      case decl::kPosition: position = true; break;
      case decl::kBlendWeight:
        // The weight count is read off the type number, which works only for the four float types,
        // numbered in a row: kFloat3 gives 2 - 0 + 1 = 3.
        if (e.Type > decl::kFloat4) return false;
        weights = e.Type - decl::kFloat1 + 1;
        break;
      case decl::kBlendIndices: indices = true; break;
      case decl::kNormal: f |= d3dx::FVF_NORMAL; break;
      case decl::kTexcoord: f |= d3dx::FVF_TEX1; break;
      default: return false;
    }
  }
  if (!position) return false;
  const int betas = weights + (indices ? 1 : 0);
  if (betas > 5) return false;
  static const std::uint32_t kinds[6] = {d3dx::FVF_XYZ,   d3dx::FVF_XYZB1, d3dx::FVF_XYZB2,
                                         d3dx::FVF_XYZB3, d3dx::FVF_XYZB4, d3dx::FVF_XYZB5};
  // A transformed position ignores the blend count here. If the table had weights all the same,
  // the rebuilt one lacks them and the comparison fails.
  f |= transformed ? d3dx::FVF_XYZRHW : kinds[betas];
  if (indices) f |= kLastBeta;
  VertexDeclaration canonical;
  if (!DeclarationFromFVF(f, canonical)) return false;
  // Running to `count` inclusive compares the end marker too. Wrong offsets, another element order
  // or a repeated usage, which the switch lets through, are all caught here.
  for (int i = 0; i <= count; ++i)
    if (!SameElement(canonical[i], declaration[i])) return false;
  *fvf = f;
  return true;
}
