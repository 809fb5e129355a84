// Skin information of a mesh: per bone its name, its offset matrix (mesh space
// to bone space) and the vertices it moves with their weights.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx/math.h"
#include "platform/d3dx/ref_counted.h"
#include "platform/d3dx/result.h"

namespace d3dx {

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
  std::vector<Bone> m_bones;
};

// Skin information for a mesh of that vertex count and format with `numBones`
// unnamed bones, identity offsets and no influences.
HRESULT CreateSkinInfoFVF(std::uint32_t numVertices, std::uint32_t fvf, std::uint32_t numBones,
                          SkinInfo** out);

}  // namespace d3dx
