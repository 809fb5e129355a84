// Skin information storage.
#include "platform/d3dx/skin_info.h"

#include <algorithm>
#include <new>

namespace d3dx {

// On failure *out is left null, and the caller gets the object only once it is fully set up.
HRESULT CreateSkinInfoFVF(std::uint32_t numVertices, std::uint32_t fvf, std::uint32_t numBones,
                          SkinInfo** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  // Bounds the bone table before it is allocated; 100 vertices, for example, allow at most 65636
  // bones.
  if (numBones > numVertices + 65536u) return D3DERR_INVALIDCALL;
  auto* skin = new (std::nothrow) SkinInfo();
  if (!skin) return E_OUTOFMEMORY;
  try {
    skin->m_bones.resize(numBones);
  } catch (const std::bad_alloc&) {
    skin->Release();
    return E_OUTOFMEMORY;
  }
  for (auto& b : skin->m_bones) MatrixIdentity(&b.offset);
  skin->m_numVertices = numVertices;
  skin->m_fvf = fvf;
  *out = skin;
  return S_OK;
}

// The pointer leads into the stored string, so renaming the bone can invalidate it. An unnamed
// bone gives an empty string, not null.
const char* SkinInfo::GetBoneName(std::uint32_t bone) const {
  return bone < m_bones.size() ? m_bones[bone].name.c_str() : nullptr;
}

HRESULT SkinInfo::SetBoneName(std::uint32_t bone, const char* name) {
  if (bone >= m_bones.size() || !name) return D3DERR_INVALIDCALL;
  m_bones[bone].name = name;
  return S_OK;
}

const Matrix* SkinInfo::GetBoneOffsetMatrix(std::uint32_t bone) const {
  return bone < m_bones.size() ? &m_bones[bone].offset : nullptr;
}

HRESULT SkinInfo::SetBoneOffsetMatrix(std::uint32_t bone, const Matrix* offset) {
  if (bone >= m_bones.size() || !offset) return D3DERR_INVALIDCALL;
  m_bones[bone].offset = *offset;
  return S_OK;
}

// Zero means either a bad index or a bone without influences.
std::uint32_t SkinInfo::GetNumBoneInfluences(std::uint32_t bone) const {
  return bone < m_bones.size() ? static_cast<std::uint32_t>(m_bones[bone].vertices.size()) : 0;
}

HRESULT SkinInfo::GetBoneInfluence(std::uint32_t bone, std::uint32_t* vertices, float* weights) const {
  if (bone >= m_bones.size()) return D3DERR_INVALIDCALL;
  const Bone& b = m_bones[bone];
  // Either array may be null to skip it; the other needs room for GetNumBoneInfluences entries.
  if (vertices) std::copy(b.vertices.begin(), b.vertices.end(), vertices);
  if (weights) std::copy(b.weights.begin(), b.weights.end(), weights);
  return S_OK;
}

HRESULT SkinInfo::SetBoneInfluence(std::uint32_t bone, std::uint32_t count,
                                   const std::uint32_t* vertices, const float* weights) {
  // A count of zero allows null arrays and clears the bone's influences.
  if (bone >= m_bones.size() || (count && (!vertices || !weights))) return D3DERR_INVALIDCALL;
  // Checked before anything is replaced, so a refused index leaves the old influences in place.
  // GetMaxVertexInfluences relies on this check when it indexes its tally by vertex.
  for (std::uint32_t i = 0; i < count; ++i)
    if (vertices[i] >= m_numVertices) return D3DERR_INVALIDCALL;
  try {
    m_bones[bone].vertices.assign(vertices, vertices + count);
    m_bones[bone].weights.assign(weights, weights + count);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT SkinInfo::GetMaxVertexInfluences(std::uint32_t* maxPerVertex) const {
  if (!maxPerVertex) return D3DERR_INVALIDCALL;
  std::vector<std::uint32_t> count(m_numVertices, 0);
  std::uint32_t most = 0;
  // Keeps a running tally per vertex and its peak: bones listing {0, 1}, {1, 2} and {1} bring
  // vertex 1 to 3, which is the result. Without influences it is 0.
  for (const Bone& b : m_bones)
    for (std::uint32_t v : b.vertices) most = std::max(most, ++count[v]);
  *maxPerVertex = most;
  return S_OK;
}

}  // namespace d3dx
