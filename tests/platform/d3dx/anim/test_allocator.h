/*
 * Implements the callbacks through which the loader makes and frees frames and mesh containers.
 * Each destroy call undoes its create call: strings and arrays are deep copies freed with
 * delete[], while meshes and skins are shared by reference count. The live counters return to 0
 * only when every created object has been destroyed, which is how tests detect leaks.
 */
#pragma once
// An allocator for loader tests: plain frames and containers that copy what the
// loader hands over (as the engine's allocator does), count what is alive, and
// give meshes without normals computed ones.
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3dx/frame.h"
#include "platform/d3dx/mesh.h"
#include "platform/d3dx/skin_info.h"

namespace testanim {

class TestAllocator : public d3dx::AllocateHierarchy {
 public:
  int liveFrames = 0;
  int liveContainers = 0;
  // Names in order of creation. Entries stay after their frame is destroyed.
  std::vector<std::string> createdFrames;

  d3dx::HRESULT CreateFrame(const char* name, d3dx::Frame** out) override {
    if (!name) return d3dx::E_FAIL;
    auto* f = new d3dx::Frame();
    f->Name = Copy(name);
    d3dx::MatrixIdentity(&f->TransformationMatrix);
    *out = f;
    ++liveFrames;
    createdFrames.push_back(name);
    return d3dx::S_OK;
  }

  d3dx::HRESULT CreateMeshContainer(const char* name, const d3dx::MeshData* data,
                                    const d3dx::Material* materials, const d3dx::EffectInstance*,
                                    std::uint32_t numMaterials, const std::uint32_t* adjacency,
                                    d3dx::SkinInfo* skin, d3dx::MeshContainer** out) override {
    // Refused before anything is allocated, so a failure leaves nothing to free and the counter
    // unchanged.
    if (data->Type != d3dx::MESHTYPE_MESH || !data->pMesh) return d3dx::E_FAIL;
    auto* c = new d3dx::MeshContainer();
    c->Name = Copy(name);
    d3dx::Mesh* mesh = data->pMesh;
    if (!(mesh->GetFVF() & d3dx::FVF_NORMAL)) {
      d3dx::Mesh* withNormals = nullptr;
      mesh->CloneMeshFVF(mesh->GetOptions(), mesh->GetFVF() | d3dx::FVF_NORMAL, &withNormals);
      d3dx::ComputeNormals(withNormals, adjacency);
      c->MeshData.pMesh = withNormals;
    } else {
      // The container shares the loader's mesh, so it takes a reference of its own to match the
      // release in DestroyMeshContainer. In the other branch the clone's first reference already
      // plays that part.
      mesh->AddRef();
      c->MeshData.pMesh = mesh;
    }
    // A mesh without materials still gets an array of one. The copy loop runs to numMaterials and
    // so reads nothing from the source in that case.
    c->NumMaterials = numMaterials ? numMaterials : 1;
    c->pMaterials = new d3dx::Material[c->NumMaterials];
    for (std::uint32_t i = 0; i < numMaterials; ++i) {
      c->pMaterials[i] = materials[i];
      // The assignment above copied the loader's pointer. Replace it with an own string, since
      // DestroyMeshContainer deletes it.
      c->pMaterials[i].pTextureFilename =
          materials[i].pTextureFilename ? Copy(materials[i].pTextureFilename) : nullptr;
    }
    const std::uint32_t faces = mesh->GetNumFaces();
    // One neighbour entry for each edge, so 3 triangles need 9.
    c->pAdjacency = new std::uint32_t[faces * 3];
    std::memcpy(c->pAdjacency, adjacency, faces * 3 * sizeof(std::uint32_t));
    if (skin) skin->AddRef();
    c->pSkinInfo = skin;
    *out = c;
    ++liveContainers;
    return d3dx::S_OK;
  }

  d3dx::HRESULT DestroyFrame(d3dx::Frame* f) override {
    delete[] f->Name;
    delete f;
    --liveFrames;
    return d3dx::S_OK;
  }

  d3dx::HRESULT DestroyMeshContainer(d3dx::MeshContainer* c) override {
    delete[] c->Name;
    for (std::uint32_t i = 0; i < c->NumMaterials; ++i) delete[] c->pMaterials[i].pTextureFilename;
    delete[] c->pMaterials;
    delete[] c->pAdjacency;
    d3dx::SafeRelease(c->MeshData.pMesh);
    d3dx::SafeRelease(c->pSkinInfo);
    delete c;
    --liveContainers;
    return d3dx::S_OK;
  }

 private:
  static char* Copy(const char* s) {
    const std::size_t n = std::strlen(s);
    char* p = new char[n + 1];
    std::memcpy(p, s, n + 1);
    return p;
  }
};

}  // namespace testanim
