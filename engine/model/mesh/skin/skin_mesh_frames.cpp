// CSkinMesh9: inserting frames into the tree, plain or animated.
//
// A new frame gets identity matrices. (Leaving the new record zero-filled
// would collapse everything posed below it, and resetting the frame it is
// attached to would throw away that frame's own pose, so neither is done.)
#include <cstring>
#include <new>
#include <string>

#include "engine/model/mesh/anim/anim_set_keys.h"
#include "engine/model/mesh/frames/skin_mesh_container.h"
#include "engine/model/mesh/skin/skin_mesh.h"

namespace {

SkinFrame* NewFrame(const char* name) {
  auto* f = new (std::nothrow) SkinFrame();
  if (!f) return nullptr;
  f->Name = new (std::nothrow) char[128]();
  if (!f->Name) {
    delete f;
    return nullptr;
  }
  std::strncpy(f->Name, name, 127);
  d3dx::MatrixIdentity(&f->TransformationMatrix);
  f->AlternativeCombinedMatrix = f->LoadedLocalMatrix = f->CombinedTransformationMatrix =
      f->LoadedLocalMatrix3 = f->TransformationMatrix;
  return f;
}

// Links `added` after the last sibling of `frame`; that last sibling.
d3dx::Frame* AppendSibling(d3dx::Frame* frame, d3dx::Frame* added) {
  while (frame->pFrameSibling) frame = frame->pFrameSibling;
  frame->pFrameSibling = added;
  return frame;
}

// A container named `name` over the mesh and skin information of `source`
// (one reference each), with a copy of its adjacency and of its first
// material without texture; null when memory runs out.
SkinMeshContainer* NewSharedContainer(const char* name, const SkinMeshContainer& source) {
  auto* c = new (std::nothrow) SkinMeshContainer();
  if (!c) return nullptr;
  const std::uint32_t faces = source.GetMesh() ? source.GetMesh()->GetNumFaces() : 0;
  c->Name = new (std::nothrow) char[std::strlen(name) + 1];
  c->pMaterials = new (std::nothrow) d3dx::Material[1];
  c->pAdjacency = new (std::nothrow) std::uint32_t[std::size_t(faces) * 3 + 1];
  try {
    c->ResetMaterialArrays(1);
  } catch (const std::bad_alloc&) {
    c->Name = nullptr;
  }
  if (!c->Name || !c->pMaterials || !c->pAdjacency) {
    delete[] c->Name;
    delete[] c->pMaterials;
    delete[] c->pAdjacency;
    delete c;
    return nullptr;
  }
  std::strcpy(c->Name, name);
  c->NumMaterials = 1;
  if (source.pMaterials && source.NumMaterials > 0) c->pMaterials[0].MatD3D = source.pMaterials[0].MatD3D;
  if (source.pAdjacency) std::memcpy(c->pAdjacency, source.pAdjacency, std::size_t(faces) * 3 * sizeof(std::uint32_t));
  c->MeshData = source.MeshData;
  if (c->MeshData.pMesh) c->MeshData.pMesh->AddRef();
  c->pSkinInfo = source.pSkinInfo;
  if (c->pSkinInfo) c->pSkinInfo->AddRef();
  return c;
}

}  // namespace

int CSkinMesh9::AddFrame(const char* newName, const char* existingName, int asChild) {
  d3dx::Frame* at = d3dx::FrameFind(m_frameRoot, existingName);
  if (!at || !newName) return 0;
  SkinFrame* added = NewFrame(newName);
  if (!added) return 0;
  BumpTreeGeneration();
  if (asChild == 1) {
    if (at->pFrameFirstChild) AppendSibling(at->pFrameFirstChild, added);
    else at->pFrameFirstChild = added;
  } else {
    AppendSibling(at, added);
  }
  return 0;
}

d3dx::HRESULT CSkinMesh9::AddAnimatedFrame(const char* newName, const char* existingName,
                                           int asChild) {
  CCritSecLock lock(m_lock);
  d3dx::Frame* at = d3dx::FrameFind(m_frameRoot, existingName);
  if (!at || !newName) return d3dx::D3DERR_NOTFOUND;
  SkinFrame* added = NewFrame(newName);
  if (!added) return d3dx::E_OUTOFMEMORY;
  BumpTreeGeneration();
  d3dx::Frame* attachedTo = at;
  if (asChild == 1) {
    while (attachedTo->pFrameFirstChild) attachedTo = attachedTo->pFrameFirstChild;
    attachedTo->pFrameFirstChild = added;
  } else {
    attachedTo = AppendSibling(at, added);
  }
  // A frame added beside a mesh carries that mesh too. Each container owns its
  // adjacency, so the new one gets a copy rather than the same array.
  if (auto* source = static_cast<SkinMeshContainer*>(attachedTo->pMeshContainer)) {
    added->pMeshContainer = NewSharedContainer(newName, *source);
    if (!added->pMeshContainer) return d3dx::E_OUTOFMEMORY;
  }
  AnimationKeys keys;
  keys.name = newName;
  keys.scale = {{0, {1, 1, 1}}};
  keys.rotation = {{0, {0, 0, 0, 1}}};
  keys.translation = {{0, {0, 0, 0}}};
  return ReplaceController(0, 0, 0, 0, &keys) == 0 ? d3dx::S_OK : d3dx::E_FAIL;
}
