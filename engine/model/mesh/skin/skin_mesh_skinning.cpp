// CSkinMesh9: converting skinned mesh containers to indexed skinning and
// pointing their bones at the frames.
#include <algorithm>
#include <new>

#include "engine/limits.h"
#include "engine/model/mesh/frames/frame_walk.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/util/trace.h"
#include "platform/d3dx/mesh.h"
#include "platform/d3dx/skin_info.h"

namespace {

// Vertex shader version 1.1 as the device caps pack it.
constexpr std::uint32_t kVertexShader11 = 0x0101;

}  // namespace

// Builds the drawable mesh from SourceMesh, which is left in place so the conversion can be
// repeated. The previous result is dropped first, so a failed conversion leaves the container with
// no attribute groups rather than stale ones. A container without a skin or source mesh has
// nothing to convert and counts as success.
d3dx::HRESULT CSkinMesh9::GenerateSkinnedMesh(SkinMeshContainer* container) {
  if (!container || !container->pSkinInfo || !container->SourceMesh) return d3dx::S_OK;
  d3dx::SkinInfo* skin = container->pSkinInfo;
  d3dx::SafeRelease(container->MeshData.pMesh);
  container->BoneCombinations.clear();
  container->VertexRemap.clear();
  container->AttributeGroupCount = 0;

  // The limit applies to one draw, not to the whole skin: a skin with more bones is split into
  // several bone combinations, each using at most this many matrices.
  container->PaletteEntryCount = std::min(kSkinPaletteEntries, skin->GetNumBones());
  std::uint32_t options;
  // The major version sits in the high byte, so plain comparison orders versions: 1.0 is 0x0100
  // and falls below the limit, while 2.0 is 0x0200 and passes. Below it the vertices are processed
  // on the CPU, hence the system memory mesh.
  if (m_deviceCaps.vertexShaderVersion < kVertexShader11) {
    options = d3dx::MESH_SYSTEMMEM;
    container->SoftwareVertexProcessing = 1;
  } else {
    options = d3dx::MESH_MANAGED;
    container->SoftwareVertexProcessing = 0;
  }

  d3dx::Mesh* converted = nullptr;
  d3dx::HRESULT hr;
  // The conversion fills the container's vectors, which can throw; callers expect an error code
  // instead.
  try {
    hr = skin->ConvertToIndexedBlendedMesh(container->SourceMesh, options, container->PaletteEntryCount,
                                           container->pAdjacency, &container->InfluenceCount,
                                           &container->BoneCombinations, &container->VertexRemap,
                                           &converted);
  } catch (const std::bad_alloc&) {
    hr = d3dx::E_OUTOFMEMORY;
  }
  if (d3dx::Failed(hr)) return hr;
  container->AttributeGroupCount = static_cast<std::uint32_t>(container->BoneCombinations.size());

  // The skinning shaders read position and blend weights, the normal, one
  // texture coordinate pair and four palette index bytes (in stored order,
  // which is what the indexed-skinning vertex layout of the GPU layer reads).
  const std::uint32_t fvf = (converted->GetFVF() & d3dx::FVF_POSITION_MASK) | d3dx::FVF_NORMAL |
                            d3dx::FVF_TEX1 | d3dx::FVF_LASTBETA_UBYTE4;
  if (fvf != converted->GetFVF()) {
    // The clone is a separate mesh, so the converted one is released on both paths, and the
    // container receives exactly one reference.
    d3dx::Mesh* cloned = nullptr;
    hr = converted->CloneMeshFVF(converted->GetOptions(), fvf, &cloned);
    if (d3dx::Failed(hr)) {
      converted->Release();
      return hr;
    }
    converted->Release();
    converted = cloned;
  }
  container->MeshData.pMesh = converted;

  // The palette arrays belong to the model and serve all its containers, so they grow to the
  // largest full bone count, not to the per-draw limit.
  if (m_paletteSize < static_cast<std::int32_t>(skin->GetNumBones()) &&
      !EnsurePaletteSize(static_cast<std::int32_t>(skin->GetNumBones())))
    return d3dx::E_OUTOFMEMORY;
  return d3dx::S_OK;
}

// Grows the three palette arrays together and never shrinks them. The size is stored last: if
// growing from 40 to 60 fails at the second array, m_paletteSize stays 40, a length all three
// still have.
bool CSkinMesh9::EnsurePaletteSize(std::int32_t n) {
  if (n <= m_paletteSize) return true;
  try {
    m_paletteWorldView.resize(static_cast<std::size_t>(n));
    m_paletteThird.resize(static_cast<std::size_t>(n));
    m_paletteWorld.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_paletteSize = n;
  return true;
}

// Binds each bone to its frame by name. The stored addresses let every later pose reach the skin
// without binding again, but they also mean that frames must not move or be freed unless the
// pointers are redirected, as RemoveFrame does.
d3dx::HRESULT CSkinMesh9::SetupBoneMatrixPointers(SkinFrame* frame) {
  d3dx::HRESULT hr = d3dx::S_OK;
  WalkFramesSiblingsFirst(frame, [&](SkinFrame* f) {
    return WalkContainers(f, [&](SkinMeshContainer* c) {
      if (!c->pSkinInfo) return true;
      const std::uint32_t bones = c->pSkinInfo->GetNumBones();
      try {
        // Cleared to null first, so if bone 3 is missing, entries 0 to 2 are bound and the rest
        // are null.
        c->BoneMatrixPointers.assign(bones, nullptr);
      } catch (const std::bad_alloc&) {
        hr = d3dx::E_OUTOFMEMORY;
        return false;
      }
      for (std::uint32_t b = 0; b < bones; ++b) {
        // The search starts at the model's root, not at the frame passed in, because a skin may
        // use bones outside its own subtree.
        auto* bone = static_cast<SkinFrame*>(d3dx::FrameFind(m_frameRoot, c->pSkinInfo->GetBoneName(b)));
        if (!bone) {
          DebugLog("bone \"%s\" of mesh \"%s\" is no frame of the model\n", c->pSkinInfo->GetBoneName(b),
                   c->Name ? c->Name : "");
          // The callbacks can return only a bool, so the error code leaves through the captured
          // hr.
          hr = d3dx::E_FAIL;
          return false;
        }
        c->BoneMatrixPointers[b] = &bone->CombinedTransformationMatrix;
      }
      return true;
    });
  });
  return hr;
}
