#pragma once
// An allocator of the engine's frame records for tests and fuzz programs that
// load text X models: frames are SkinFrame records, containers keep a reference
// to the mesh and the skin information and nothing else.
#include <cstring>

#include "engine/model/mesh/frames/skin_frame.h"
#include "platform/d3dx/frame.h"
#include "platform/d3dx/mesh.h"
#include "platform/d3dx/skin_info.h"

namespace testsupport {

class SkinFrameAllocator : public d3dx::AllocateHierarchy {
 public:
  d3dx::HRESULT CreateFrame(const char* name, d3dx::Frame** out) override {
    auto* f = new SkinFrame();
    f->Name = new char[std::strlen(name) + 1];
    std::strcpy(f->Name, name);
    d3dx::MatrixIdentity(&f->TransformationMatrix);
    d3dx::MatrixIdentity(&f->CombinedTransformationMatrix);
    *out = f;
    return d3dx::S_OK;
  }
  d3dx::HRESULT CreateMeshContainer(const char*, const d3dx::MeshData* data, const d3dx::Material*,
                                    const d3dx::EffectInstance*, std::uint32_t, const std::uint32_t*,
                                    d3dx::SkinInfo* skin, d3dx::MeshContainer** out) override {
    auto* c = new d3dx::MeshContainer();
    data->pMesh->AddRef();
    c->MeshData.pMesh = data->pMesh;
    if (skin) skin->AddRef();
    c->pSkinInfo = skin;
    *out = c;
    return d3dx::S_OK;
  }
  d3dx::HRESULT DestroyFrame(d3dx::Frame* f) override {
    delete[] f->Name;
    delete static_cast<SkinFrame*>(f);
    return d3dx::S_OK;
  }
  d3dx::HRESULT DestroyMeshContainer(d3dx::MeshContainer* c) override {
    d3dx::SafeRelease(c->MeshData.pMesh);
    d3dx::SafeRelease(c->pSkinInfo);
    delete c;
    return d3dx::S_OK;
  }
};

}  // namespace testsupport
