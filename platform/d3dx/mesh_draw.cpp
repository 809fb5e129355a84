// Drawing a mesh subset: the mesh's buffers are copied to device buffers once
// and again whenever a lock may have changed them, then each subset is one or
// more indexed triangle-list draws.
#include <cstring>

#include "platform/d3dx/mesh.h"
#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "platform/gfx/types.h"

namespace d3dx {

// The device's copy of a mesh's vertices and indices.
struct MeshGpuCopy {
  gfx::Ref<gfx::VertexBuffer> vertices;
  gfx::Ref<gfx::IndexBuffer> indices;
};

Mesh::Mesh() = default;
Mesh::~Mesh() = default;

namespace {

bool Fill(gfx::GpuBuffer* buffer, const std::vector<std::uint8_t>& bytes) {
  void* p = nullptr;
  if (buffer->Lock(0, 0, &p, 0) != gfx::Result::Ok || !p) return false;
  std::memcpy(p, bytes.data(), bytes.size());
  return buffer->Unlock() == gfx::Result::Ok;
}

}  // namespace

bool Mesh::UploadTo(gfx::Device* device) {
  if (!m_gpu) m_gpu = std::make_unique<MeshGpuCopy>();
  MeshGpuCopy& g = *m_gpu;
  // The buffers know their device (null once it is gone, even when a new one
  // later sits at the same address).
  if (!g.vertices || !g.indices || g.vertices->GetDevice() != device) {
    g = MeshGpuCopy{};
    const auto vbytes = static_cast<std::uint32_t>(m_vertices.size());
    const auto ibytes = static_cast<std::uint32_t>(m_indices.size());
    if (device->CreateVertexBuffer(vbytes, 0, m_fvf, gfx::pool::kManaged, g.vertices.Out()) != gfx::Result::Ok ||
        device->CreateIndexBuffer(ibytes, 0, Uses32BitIndices() ? gfx::fmt::kIndex32 : gfx::fmt::kIndex16,
                                  gfx::pool::kManaged, g.indices.Out()) != gfx::Result::Ok) {
      g = MeshGpuCopy{};
      return false;
    }
    m_gpuDirty = true;
  }
  if (m_gpuDirty) {
    if (!Fill(g.vertices.Get(), m_vertices) || !Fill(g.indices.Get(), m_indices)) return false;
    m_gpuDirty = false;
  } else if (m_dirtyFirst < m_dirtyEnd) {
    // Only the span of vertices edited in place since the last upload.
    const std::uint32_t offset = m_dirtyFirst * m_vertexSize;
    const std::uint32_t bytes = (m_dirtyEnd - m_dirtyFirst) * m_vertexSize;
    void* p = nullptr;
    if (g.vertices->Lock(offset, bytes, &p, 0) != gfx::Result::Ok || !p) return false;
    std::memcpy(p, m_vertices.data() + offset, bytes);
    if (g.vertices->Unlock() != gfx::Result::Ok) return false;
  }
  m_dirtyFirst = m_dirtyEnd = 0;
  return true;
}

void Mesh::DropGpuCopy() {
  m_gpu.reset();
  m_gpuDirty = true;
  m_dirtyFirst = m_dirtyEnd = 0;
}

HRESULT Mesh::DrawSubset(gfx::Device* device, std::uint32_t attribId) {
  if (!device) return D3DERR_INVALIDCALL;
  if (!UploadTo(device)) return E_OUTOFMEMORY;
  device->SetFVF(m_fvf);
  device->SetStreamSource(0, m_gpu->vertices.Get(), 0, m_vertexSize);
  device->SetIndices(m_gpu->indices.Get());
  auto draw = [&](std::uint32_t firstFace, std::uint32_t faces, std::uint32_t firstVertex,
                  std::uint32_t vertices) {
    if (faces == 0) return S_OK;
    return device->DrawIndexedPrimitive(gfx::prim::kTriangleList, 0, firstVertex, vertices, firstFace * 3,
                                        faces) == gfx::Result::Ok
               ? S_OK
               : D3DERR_INVALIDCALL;
  };
  HRESULT hr = S_OK;
  if (!m_attributeTable.empty()) {
    for (const AttributeRange& r : m_attributeTable)
      if (r.AttribId == attribId && Failed(draw(r.FaceStart, r.FaceCount, r.VertexStart, r.VertexCount)))
        hr = D3DERR_INVALIDCALL;
    return hr;
  }
  // Without a subset table: every run of consecutive faces carrying the id.
  std::uint32_t f = 0;
  while (f < m_numFaces) {
    if (m_attributes[f] != attribId) {
      ++f;
      continue;
    }
    const std::uint32_t start = f;
    while (f < m_numFaces && m_attributes[f] == attribId) ++f;
    if (Failed(draw(start, f - start, 0, m_numVertices))) hr = D3DERR_INVALIDCALL;
  }
  return hr;
}

}  // namespace d3dx
