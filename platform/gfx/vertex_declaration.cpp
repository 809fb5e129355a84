/*
 * Translates a packed FVF bit code into a list of vertex elements and gives the byte size of each
 * element type. Elements are appended in a fixed order, from position through blend data, normal,
 * point size and colours to texture coordinates. A running offset, advanced by DeclTypeSize,
 * places each directly after the last and ends up as the stride.
 */
#include "platform/gfx/vertex_declaration.h"

namespace gfx {

uint32_t DeclTypeSize(uint8_t type) {
  switch (type) {
    case decltype_::kFloat1: return 4;
    case decltype_::kFloat2: return 8;
    case decltype_::kFloat3: return 12;
    case decltype_::kFloat4: return 16;
    case decltype_::kColor:
    case decltype_::kUByte4:
    case decltype_::kUByte4N:
    case decltype_::kShort2:
    case decltype_::kShort2N:
    case decltype_::kUShort2N:
    case decltype_::kFloat16x2: return 4;
    case decltype_::kShort4:
    case decltype_::kShort4N:
    case decltype_::kUShort4N:
    case decltype_::kFloat16x4: return 8;
    default: return 0;
  }
}

// On false, out may already hold some elements and stride is not written, so neither is to be
// used.
bool ElementsFromFvf(uint32_t fvf, std::vector<VertexElement>& out, uint32_t* stride) {
  out.clear();
  uint16_t offset = 0;
  auto add = [&](uint8_t type, uint8_t use, uint8_t index) {
    out.push_back(VertexElement{0, offset, type, 0, use, index});
    offset = static_cast<uint16_t>(offset + DeclTypeSize(type));
  };
  // The upper sixteen bits pass because they hold the texture coordinate formats, two bits for
  // each of eight sets.
  const uint32_t known = fvf::kPositionMask | fvf::kNormal | fvf::kPSize | fvf::kDiffuse | fvf::kSpecular |
                         fvf::kTexCountMask | fvf::kLastBetaUByte4 | fvf::kLastBetaColor | 0xFFFF0000u;
  if (fvf & ~known) return false;
  const uint32_t position = fvf & fvf::kPositionMask;
  switch (position) {
    case 0: break;
    case fvf::kXyz: add(decltype_::kFloat3, declusage::kPosition, 0); break;
    case fvf::kXyzRhw: add(decltype_::kFloat4, declusage::kPositionT, 0); break;
    case fvf::kXyzW: add(decltype_::kFloat4, declusage::kPosition, 0); break;
    case fvf::kXyzB1: case fvf::kXyzB2: case fvf::kXyzB3: case fvf::kXyzB4: case fvf::kXyzB5: {
      add(decltype_::kFloat3, declusage::kPosition, 0);
      uint32_t betas = (position - fvf::kXyzRhw) / 2;  // XYZB1 (0x6) .. XYZB5 (0xE): 1..5
      bool lastIsIndices = (fvf & (fvf::kLastBetaUByte4 | fvf::kLastBetaColor)) != 0;
      // A last-beta flag turns the final beta into packed indices: XYZB4 with one gives three
      // weights, stored as a float3, and then the indices.
      uint32_t weights = lastIsIndices ? betas - 1 : betas;
      static const uint8_t kWeightTypes[] = {decltype_::kFloat1, decltype_::kFloat1, decltype_::kFloat2,
                                             decltype_::kFloat3, decltype_::kFloat4};
      // Five weights fit no float type and would index past the table.
      if (weights > 4) return false;
      if (weights > 0) add(kWeightTypes[weights], declusage::kBlendWeight, 0);
      if (lastIsIndices)
        add((fvf & fvf::kLastBetaUByte4) ? decltype_::kUByte4 : decltype_::kColor, declusage::kBlendIndices, 0);
      break;
    }
    default: return false;
  }
  if (fvf & fvf::kNormal) add(decltype_::kFloat3, declusage::kNormal, 0);
  if (fvf & fvf::kPSize) add(decltype_::kFloat1, declusage::kPSize, 0);
  if (fvf & fvf::kDiffuse) add(decltype_::kColor, declusage::kColor, 0);
  if (fvf & fvf::kSpecular) add(decltype_::kColor, declusage::kColor, 1);
  const uint32_t sets = (fvf & fvf::kTexCountMask) >> fvf::kTexCountShift;
  // A ninth set would shift by 32 in the loop below, past the width of fvf.
  if (sets > 8) return false;
  static const uint8_t kCoordTypes[] = {decltype_::kFloat2, decltype_::kFloat3, decltype_::kFloat4,
                                        decltype_::kFloat1};
  // Bits 18 and 19 belong to set 1, so 0x00040000 selects entry 1 and gives that set three floats.
  for (uint32_t i = 0; i < sets; ++i) add(kCoordTypes[(fvf >> (16 + 2 * i)) & 3], declusage::kTexCoord, static_cast<uint8_t>(i));
  if (stride) *stride = offset;
  return true;
}

}  // namespace gfx
