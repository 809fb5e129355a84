#pragma once
// Small frame trees built in code for the binary model, merge and morph
// tests and the fuzz corpus: frames made as the engine's allocator makes them
// and quad-strip mesh containers, rigid or skinned as the skinning conversion
// leaves them (one bone combination over all faces, identity vertex remap,
// one weight and four palette index bytes per vertex). Trees are freed with
// DestroyTree (the engine's allocator).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/model/mesh/frames/allocate_hierarchy.h"
#include "engine/model/mesh/frames/skin_frame.h"
#include "engine/model/mesh/frames/skin_mesh_container.h"
#include "platform/d3dx/mesh.h"
#include "platform/d3dx/fvf_layout.h"
#include "platform/d3dx/skin_info.h"

namespace testsupport {

inline char* NewCName(const std::string& s) {
  char* p = new char[s.size() + 1];
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

// A frame translated to (x, y, z), its loaded copies set like a load's.
inline SkinFrame* NewFrame(const std::string& name, float x = 0, float y = 0, float z = 0) {
  d3dx::Frame* f = nullptr;
  CAllocateHierarchy(nullptr).CreateFrame(name.c_str(), &f);
  auto* frame = static_cast<SkinFrame*>(f);
  d3dx::MatrixTranslation(&frame->TransformationMatrix, x, y, z);
  frame->LoadedLocalMatrix = frame->LoadedLocalMatrix3 = frame->AlternativeCombinedMatrix =
      frame->TransformationMatrix;
  return frame;
}

inline SkinFrame* AddChild(SkinFrame* parent, SkinFrame* child) {
  d3dx::Frame** slot = &parent->pFrameFirstChild;
  while (*slot) slot = &(*slot)->pFrameSibling;
  *slot = child;
  return child;
}

inline void AddContainer(SkinFrame* frame, SkinMeshContainer* c) {
  d3dx::MeshContainer** slot = &frame->pMeshContainer;
  while (*slot) slot = &(*slot)->pNextMeshContainer;
  *slot = c;
}

inline void DestroyTree(SkinFrame* root) {
  CAllocateHierarchy allocator(nullptr);
  d3dx::FrameDestroy(root, &allocator);
}

struct StripSpec {
  int pairs = 4;                      // vertex pairs; faces = 2 (pairs - 1)
  std::vector<std::string> bones;     // empty: rigid; vertex pair i takes bone i % bones
  int materials = 1;
  std::vector<std::string> textures;  // texture names list entries ("" none)
  // Attribute ranges (and materials) of a rigid strip: range i < n - 1 holds
  // face i, the last range the remaining faces.
  int rangeCount = 1;
};

// A quad strip along x at height y = vertex % 2.
inline SkinMeshContainer* NewStripContainer(const std::string& name, const StripSpec& spec = {}) {
  const bool skinned = !spec.bones.empty();
  const std::uint32_t vertices = std::uint32_t(spec.pairs) * 2, faces = std::uint32_t(spec.pairs - 1) * 2;
  const std::uint32_t fvf = skinned ? d3dx::FVF_XYZB2 | d3dx::FVF_LASTBETA_UBYTE4 | d3dx::FVF_NORMAL | d3dx::FVF_TEX1
                                    : d3dx::FVF_XYZ | d3dx::FVF_NORMAL | d3dx::FVF_TEX1;
  auto* c = new SkinMeshContainer();
  c->Name = NewCName(name);
  d3dx::CreateMeshFVF(faces, vertices, d3dx::MESH_MANAGED, fvf, &c->MeshData.pMesh);
  d3dx::Mesh* mesh = c->MeshData.pMesh;
  const d3dx::FvfLayout layout = d3dx::FvfLayoutOf(fvf);
  std::uint8_t* v = nullptr;
  mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
  for (std::uint32_t i = 0; i < vertices; ++i) {
    std::uint8_t* at = v + std::size_t(i) * layout.size;
    const float p[3] = {float(i / 2), float(i % 2), 0.0f}, n[3] = {0, 0, 1}, uv[2] = {float(i / 2) * 0.25f, float(i % 2)};
    std::memcpy(at, p, 12);
    if (skinned) {
      const float w = 1.0f;
      std::memcpy(at + 12, &w, 4);
      const std::uint8_t index[4] = {std::uint8_t((i / 2) % spec.bones.size()), 0, 0, 0};
      std::memcpy(at + layout.blendIndices, index, 4);
    }
    std::memcpy(at + layout.normal, n, 12);
    std::memcpy(at + layout.tex[0], uv, 8);
  }
  mesh->UnlockVertexBuffer();
  std::uint8_t* idx = nullptr;
  std::uint32_t* attributes = nullptr;
  mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&idx));
  mesh->LockAttributeBuffer(0, &attributes);
  const std::size_t width = mesh->Uses32BitIndices() ? 4 : 2;
  for (std::uint32_t q = 0; q + 1 < std::uint32_t(spec.pairs); ++q) {
    const std::uint32_t a = 2 * q, b = a + 1, cc = a + 2, d = a + 3;
    const std::uint32_t tri[6] = {a, b, cc, b, d, cc};
    for (int k = 0; k < 6; ++k) {
      const std::uint16_t narrow = static_cast<std::uint16_t>(tri[k]);
      std::memcpy(idx + (6 * std::size_t(q) + k) * width, width == 4 ? static_cast<const void*>(&tri[k]) : &narrow, width);
    }
  }
  const std::uint32_t last = std::uint32_t(spec.rangeCount - 1);
  const int materials = spec.rangeCount > 1 ? spec.rangeCount : spec.materials;
  std::vector<d3dx::AttributeRange> ranges;
  for (std::uint32_t f = 0; f < faces; ++f) attributes[f] = std::min(f, last);
  for (std::uint32_t r = 0; r < last; ++r) ranges.push_back({r, r, 1, 0, vertices});
  ranges.push_back({last, last, faces - last, 0, vertices});
  mesh->SetAttributeTable(ranges.data(), std::uint32_t(ranges.size()));

  c->pAdjacency = new std::uint32_t[faces * 3];
  for (std::uint32_t i = 0; i < faces * 3; ++i) c->pAdjacency[i] = (i % 3 == 0 && i / 3 + 1 < faces) ? i / 3 + 1 : 0xFFFFFFFFu;
  c->NumMaterials = std::uint32_t(materials);
  c->pMaterials = new d3dx::Material[materials];
  c->Textures.assign(materials, nullptr);
  c->SecondTextures.assign(materials, nullptr);
  c->ThirdTextures.assign(materials, nullptr);
  c->TextureNames.assign(materials, std::string());
  for (int m = 0; m < materials; ++m) {
    c->pMaterials[m].MatD3D.Diffuse = {0.1f * float(m), 0.5f, 0.75f, 1.0f};
    c->pMaterials[m].MatD3D.Power = 7.5f + float(m);
    if (m < int(spec.textures.size())) c->TextureNames[m] = spec.textures[m];
  }

  if (skinned) {
    const std::uint32_t bones = std::uint32_t(spec.bones.size());
    d3dx::CreateSkinInfoFVF(vertices, d3dx::FVF_XYZ | d3dx::FVF_NORMAL | d3dx::FVF_TEX1, bones, &c->pSkinInfo);
    c->pSkinInfo->SetMinBoneInfluence(0.01f);
    for (std::uint32_t b = 0; b < bones; ++b) {
      c->pSkinInfo->SetBoneName(b, spec.bones[b].c_str());
      std::vector<std::uint32_t> vs;
      std::vector<float> ws;
      for (std::uint32_t i = 0; i < vertices; ++i)
        if ((i / 2) % bones == b) {
          vs.push_back(i);
          ws.push_back(1.0f);
        }
      c->pSkinInfo->SetBoneInfluence(b, std::uint32_t(vs.size()), vs.data(), ws.data());
      d3dx::Matrix offset;
      d3dx::MatrixTranslation(&offset, -float(b), 0, 0);
      c->pSkinInfo->SetBoneOffsetMatrix(b, &offset);
      c->BoneOffsetMatrices.push_back(offset);
    }
    d3dx::BoneCombination combination;
    combination.FaceCount = faces;
    combination.VertexCount = vertices;
    for (std::uint32_t b = 0; b < bones; ++b) combination.BoneId.push_back(b);
    c->BoneCombinations.push_back(combination);
    c->AttributeGroupCount = 1;
    c->PaletteEntryCount = bones;
    c->InfluenceCount = 1;
    for (std::uint32_t i = 0; i < vertices; ++i) c->VertexRemap.push_back(i);
  }
  return c;
}

}  // namespace testsupport
