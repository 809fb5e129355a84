// The skinned mesh's allocator: frames, mesh containers with their textures,
// and their destruction.
#include "engine/model/mesh/frames/allocate_hierarchy.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "engine/graphics/part_texture_table.h"
#include "engine/limits.h"
#include "engine/model/mesh/frames/mesh_material_lookup.h"
#include "engine/model/mesh/frames/skin_frame.h"
#include "engine/model/mesh/frames/skin_mesh_container.h"
#include "engine/package/data_file.h"
#include "engine/util/path_names.h"
#include "platform/d3dx/mesh.h"
#include "platform/d3dx/skin_info.h"

namespace {

// A new[] copy of the name (null for null); null when memory runs out.
char* CopyName(const char* name) {
  if (!name) return nullptr;
  const std::size_t n = std::strlen(name);
  char* copy = new (std::nothrow) char[n + 1];
  if (copy) std::memcpy(copy, name, n + 1);
  return copy;
}

// Model folder + file, cut to the path limit.
std::string FolderPath(const char* folder, const char* file) {
  std::string path = std::string(folder ? folder : "") + (file ? file : "");
  // Leaves one byte of the limit for a terminator; an overlong path loses its end.
  if (path.size() > static_cast<std::size_t>(kMaxPathBytes - 1)) path.resize(kMaxPathBytes - 1);
  return path;
}

void ReleaseTextures(std::vector<gfx::Texture*>& textures) {
  for (gfx::Texture*& t : textures) ReleasePartTexture(&t);
}

}  // namespace

// Without a mesh the slot is 0 and the texture folder is empty; unskinned containers can still be
// built, skinned ones fail.
CAllocateHierarchy::CAllocateHierarchy(SkinMeshAllocation* mesh)
    : m_mesh(mesh), m_meshSlot(mesh ? mesh->AllocationMeshSlot() : 0) {}

// ---------------------------------------------------------------- frames

d3dx::HRESULT CAllocateHierarchy::CreateFrame(const char* name, d3dx::Frame** newFrame) {
  if (!newFrame) return d3dx::E_INVALIDARG;
  *newFrame = nullptr;
  // A frame must have a name; unlike a container, which may go without one.
  if (!name) return d3dx::E_FAIL;
  // The non-throwing new lets a lack of memory come back as an HRESULT instead of an exception
  // crossing the interface.
  auto* frame = new (std::nothrow) SkinFrame();
  if (!frame) return d3dx::E_OUTOFMEMORY;
  frame->Name = CopyName(name);
  if (!frame->Name) {
    // A plain delete is enough, as the name is the only separate allocation and it has just
    // failed.
    delete frame;
    return d3dx::E_OUTOFMEMORY;
  }
  // All the matrices begin as identity, copied from this one.
  d3dx::MatrixIdentity(&frame->TransformationMatrix);
  frame->AlternativeCombinedMatrix = frame->LoadedLocalMatrix = frame->LoadedLocalMatrix3 =
      frame->CombinedTransformationMatrix = frame->TransformationMatrix;
  // The physics block carries the frame's name for the physics file; longer
  // names are cut so that the terminator stays inside the name field.
  std::strncpy(frame->Physics.name, name, kFrameBlockNameBytes - 1);
  *newFrame = frame;
  return d3dx::S_OK;
}

// Takes only frames made by CreateFrame: the name must come from new[] and the object must be a
// SkinFrame for the cast to hold. Children and siblings are not followed.
d3dx::HRESULT CAllocateHierarchy::DestroyFrame(d3dx::Frame* frame) {
  if (!frame) return d3dx::S_OK;
  delete[] frame->Name;
  delete static_cast<SkinFrame*>(frame);
  return d3dx::S_OK;
}

// ---------------------------------------------------------------- mesh containers

d3dx::HRESULT CAllocateHierarchy::CreateMeshContainer(
    const char* name, const d3dx::MeshData* meshData, const d3dx::Material* materials,
    const d3dx::EffectInstance*, std::uint32_t numMaterials, const std::uint32_t* adjacency,
    d3dx::SkinInfo* skinInfo, d3dx::MeshContainer** newMeshContainer) {
  // From here to the end the caller's pointer stays null; it is set only once the container is
  // complete, so a failure never hands out a half-built one.
  if (!newMeshContainer) return d3dx::E_INVALIDARG;
  *newMeshContainer = nullptr;
  if (!meshData || meshData->Type != d3dx::MESHTYPE_MESH || !meshData->pMesh) return d3dx::E_FAIL;
  d3dx::Mesh* mesh = meshData->pMesh;
  // D3DX gives 0 for a vertex layout that no FVF code can express, and the normal test and clone
  // below work on FVF codes.
  if (mesh->GetFVF() == 0) return d3dx::E_FAIL;

  auto* container = new (std::nothrow) SkinMeshContainer();
  if (!container) return d3dx::E_OUTOFMEMORY;
  // Every failure after the allocation goes through here, so the container and all it holds so far
  // are freed. This relies on fields not yet filled being null or empty.
  auto fail = [&](d3dx::HRESULT hr) {
    DestroyMeshContainer(container);
    return hr;
  };
  if (name && !(container->Name = CopyName(name))) return fail(d3dx::E_OUTOFMEMORY);
  const std::uint32_t numFaces = mesh->GetNumFaces();

  container->MeshData.Type = d3dx::MESHTYPE_MESH;
  // A mesh without normals is cloned with room for them and they are computed on the clone,
  // leaving the caller's mesh as it was. Otherwise the mesh itself is shared. Either way the
  // container ends up with one reference, which DestroyMeshContainer releases.
  if (!(mesh->GetFVF() & d3dx::FVF_NORMAL)) {
    d3dx::Mesh* withNormals = nullptr;
    const d3dx::HRESULT hr =
        mesh->CloneMeshFVF(mesh->GetOptions(), mesh->GetFVF() | d3dx::FVF_NORMAL, &withNormals);
    if (d3dx::Failed(hr)) return fail(hr);
    container->MeshData.pMesh = withNormals;
    d3dx::ComputeNormals(withNormals, nullptr);
  } else {
    mesh->AddRef();
    container->MeshData.pMesh = mesh;
  }

  // At least one material, so that a mesh without any has a slot for the default below.
  container->NumMaterials = std::max<std::uint32_t>(numMaterials, 1);
  const std::uint32_t n = container->NumMaterials;
  container->pMaterials = new (std::nothrow) d3dx::Material[n];
  container->pAdjacency = new (std::nothrow) std::uint32_t[std::size_t(numFaces) * 3];
  if (!container->pMaterials || !container->pAdjacency) return fail(d3dx::E_OUTOFMEMORY);
  try {
    // Sizes the per-material arrays that RegisterTextures indexes, so it has to run before that
    // call.
    container->ResetMaterialArrays(n);
  } catch (const std::bad_alloc&) {
    return fail(d3dx::E_OUTOFMEMORY);
  }
  // Three entries per face, one for each edge: 10 faces have 30. Without input all are 0xFFFFFFFF,
  // the D3DX value for an edge with no neighbour.
  if (adjacency)
    std::memcpy(container->pAdjacency, adjacency, std::size_t(numFaces) * 3 * sizeof(std::uint32_t));
  else
    std::fill_n(container->pAdjacency, std::size_t(numFaces) * 3, 0xFFFFFFFFu);

  if (numMaterials > 0 && materials) {
    // Only the colours are copied, not the file name pointer: that belongs to the caller, and
    // DestroyMeshContainer would delete it. numMaterials is above 0 here, so n equals it and the
    // read stays inside materials.
    for (std::uint32_t j = 0; j < n; ++j) container->pMaterials[j].MatD3D = materials[j].MatD3D;
    RegisterTextures(container, materials);
  } else {
    d3dx::Material9& m = container->pMaterials[0].MatD3D;
    // Resets the whole struct first, so only the two colours set next differ from its defaults.
    m = d3dx::Material9{};
    m.Diffuse = {0.5f, 0.5f, 0.5f, 0.0f};
    m.Specular = m.Diffuse;
  }

  if (skinInfo) {
    skinInfo->AddRef();
    container->pSkinInfo = skinInfo;
    // The source kept for conversion is the container's mesh, with the
    // normals added above when the file had none.
    container->SourceMesh = container->MeshData.pMesh;
    // A second reference to the same mesh: MeshData.pMesh and SourceMesh are released separately
    // on destruction.
    container->SourceMesh->AddRef();
    const std::uint32_t bones = skinInfo->GetNumBones();
    try {
      // One matrix per bone, in the skin info's bone order. They are filled in before
      // ConvertSkinnedContainer is handed the container.
      container->BoneOffsetMatrices.resize(bones);
    } catch (const std::bad_alloc&) {
      return fail(d3dx::E_OUTOFMEMORY);
    }
    for (std::uint32_t b = 0; b < bones; ++b)
      container->BoneOffsetMatrices[b] = *skinInfo->GetBoneOffsetMatrix(b);
    // The conversion belongs to the mesh, so a skinned container cannot be finished without one.
    if (!m_mesh) return fail(d3dx::E_FAIL);
    const d3dx::HRESULT hr = m_mesh->ConvertSkinnedContainer(container);
    if (d3dx::Failed(hr)) return fail(hr);
  } else {
    // One unskinned container is enough to clear the flag, and skinned ones that follow do not set
    // it again.
    m_allSkinned = 0;
  }

  container->OwnsBoneIdArrays = 0;
  *newMeshContainer = container;
  return d3dx::S_OK;
}

// Fills the container's three texture arrays by one of two routes. If the mesh slot's material
// list has entries for the container's name, the list decides the files and the variation;
// otherwise the file name in the model is used, for the first texture only and with variation 0.
void CAllocateHierarchy::RegisterTextures(SkinMeshContainer* container,
                                          const d3dx::Material* materials) {
  const char* folder = m_mesh ? m_mesh->AllocationFolder() : "";
  const int start = FindLoaderMaterialEntryStart(m_meshSlot, container->Name ? container->Name : "");
  for (std::uint32_t j = 0; j < container->NumMaterials; ++j) {
    const char* fileName = materials[j].pTextureFilename;
    // A material that names no file gets no textures, even when the list has an entry for it. The
    // entry is still used up, because entries are matched by position: with start 12, material 2
    // takes entry 14.
    if (!fileName || !*fileName) continue;
    container->TextureNames[j] = fileName;
    std::string paths[3];
    int variation = 0;
    if (start >= 0) {
      // An entry past the list (the container has more materials than the
      // list has entries for it) gives no texture.
      const int e = start + static_cast<int>(j);
      for (int t = 0; t < 3; ++t) {
        const char* file = MeshMaterialEntryTexture(m_meshSlot, e, t);
        // An empty list name leaves the path empty, and the checks at the loop's end then skip
        // that texture.
        if (*file) paths[t] = FolderPath(folder, file);
      }
      variation = MeshMaterialEntryVariation(m_meshSlot, e);
    } else {
      paths[0] = FolderPath(folder, fileName);
      // Falls back to the bare file name in the model folder: "tex/a.bmp" is tried under the
      // folder first, then as "a.bmp". The second path is not tested for existence.
      if (!DataFileExists(paths[0].c_str())) paths[0] = FolderPath(folder, GetFileNameFromPath(fileName).c_str());
    }
    // No outcome is checked here, so a texture that cannot be loaded does not fail the container.
    // One variation serves all three textures.
    if (!paths[0].empty()) RegisterPartTexture(paths[0].c_str(), &container->Textures[j], variation);
    if (!paths[1].empty()) RegisterPartTexture(paths[1].c_str(), &container->SecondTextures[j], variation);
    if (!paths[2].empty()) RegisterPartTexture(paths[2].c_str(), &container->ThirdTextures[j], variation);
  }
}

// Also cleans up after a failed CreateMeshContainer, so it has to cope with a container filled
// only in part. The loop tests pMaterials for that reason: NumMaterials is set before the array is
// allocated.
d3dx::HRESULT CAllocateHierarchy::DestroyMeshContainer(d3dx::MeshContainer* base) {
  if (!base) return d3dx::S_OK;
  auto* container = static_cast<SkinMeshContainer*>(base);
  delete[] container->Name;
  delete[] container->pAdjacency;
  // Material texture names are the container's own copies (binary models).
  for (std::uint32_t i = 0; container->pMaterials && i < container->NumMaterials; ++i)
    delete[] container->pMaterials[i].pTextureFilename;
  // Has to follow the loop above, which reaches the names through this array.
  delete[] container->pMaterials;
  ReleaseTextures(container->Textures);
  ReleaseTextures(container->SecondTextures);
  ReleaseTextures(container->ThirdTextures);
  d3dx::SafeRelease(container->MeshData.pMesh);
  d3dx::SafeRelease(container->pSkinInfo);
  d3dx::SafeRelease(container->SourceMesh);
  // Deleted as the SkinMeshContainer it was created as, so that its vectors are destroyed too.
  delete container;
  return d3dx::S_OK;
}
