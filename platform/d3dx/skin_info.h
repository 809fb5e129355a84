// Skin information of a mesh: per bone its name, its offset matrix (mesh space
// to bone space) and the vertices it moves with their weights.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/d3dx/ref_counted.h"
#include "platform/d3dx/result.h"

namespace d3dx {

class Mesh;

// A palette entry no bone uses.
inline constexpr std::uint32_t kUnusedBone = 0xFFFFFFFFu;

// One group of faces drawn with one bone palette: the faces and vertices of
// the converted mesh it covers, the material they carry (AttribId) and the
// bone of each palette entry (kUnusedBone when unused).
struct BoneCombination {
  std::uint32_t AttribId = 0;
  std::uint32_t FaceStart = 0;
  std::uint32_t FaceCount = 0;
  std::uint32_t VertexStart = 0;
  std::uint32_t VertexCount = 0;
  std::vector<std::uint32_t> BoneId;
};

class SkinInfo : public RefCounted {
 public:
  std::uint32_t GetNumBones() const { return static_cast<std::uint32_t>(m_bones.size()); }
  std::uint32_t GetNumVertices() const { return m_numVertices; }
  std::uint32_t GetFVF() const { return m_fvf; }
  // The bone's name, or null for a bad index.
  const char* GetBoneName(std::uint32_t bone) const;
  HRESULT SetBoneName(std::uint32_t bone, const char* name);
  // The bone's offset matrix, or null for a bad index.
  const Matrix* GetBoneOffsetMatrix(std::uint32_t bone) const;
  HRESULT SetBoneOffsetMatrix(std::uint32_t bone, const Matrix* offset);
  std::uint32_t GetNumBoneInfluences(std::uint32_t bone) const;
  // Copies the bone's vertex indices and weights (room for the count is the caller's).
  HRESULT GetBoneInfluence(std::uint32_t bone, std::uint32_t* vertices, float* weights) const;
  // Replaces the bone's influences; every vertex index must be below the vertex count.
  HRESULT SetBoneInfluence(std::uint32_t bone, std::uint32_t count, const std::uint32_t* vertices,
                           const float* weights);
  // The largest number of bones that move one vertex.
  HRESULT GetMaxVertexInfluences(std::uint32_t* maxPerVertex) const;
  // The weight below which an influence counts for nothing; kept for the
  // files that store it (the conversion keeps every influence it is given).
  float GetMinBoneInfluence() const { return m_minBoneInfluence; }
  HRESULT SetMinBoneInfluence(float weight) {
    m_minBoneInfluence = weight;
    return S_OK;
  }

  // Converts `mesh` (the mesh this skin describes) for indexed skinning with a
  // palette of `paletteSize` bones: faces are grouped by material into bone
  // combinations each using at most that many bones, vertices shared by two
  // combinations are duplicated, and every vertex keeps its (at most four)
  // strongest influences as weights followed by four palette index bytes
  // (FVF XYZBn | LASTBETA_UBYTE4, the last weight implied). The new mesh's
  // attribute of each face is its combination's index, with one attribute
  // range per combination. `vertexRemap` maps each new vertex to its source.
  // The adjacency is not needed and may be null.
  HRESULT ConvertToIndexedBlendedMesh(const Mesh* mesh, std::uint32_t options, std::uint32_t paletteSize,
                                      const std::uint32_t* adjacency, std::uint32_t* maxVertexInfluences,
                                      std::vector<BoneCombination>* combinations,
                                      std::vector<std::uint32_t>* vertexRemap, Mesh** out) const;

 private:
  friend HRESULT CreateSkinInfoFVF(std::uint32_t, std::uint32_t, std::uint32_t, SkinInfo**);
  SkinInfo() = default;

  struct Bone {
    std::string name;
    Matrix offset;
    std::vector<std::uint32_t> vertices;
    std::vector<float> weights;
  };
  std::uint32_t m_numVertices = 0;
  std::uint32_t m_fvf = 0;
  float m_minBoneInfluence = 0;
  std::vector<Bone> m_bones;
};

// Skin information for a mesh of that vertex count and format with `numBones`
// unnamed bones, identity offsets and no influences.
HRESULT CreateSkinInfoFVF(std::uint32_t numVertices, std::uint32_t fvf, std::uint32_t numBones,
                          SkinInfo** out);

}  // namespace d3dx
