// In-memory meshes: creation, buffer access, format clones and normals.
#include "platform/d3dx/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/d3dx/fvf_layout.h"
#include "platform/math/math.h"

namespace d3dx {

namespace {

// Each blend value adds 4 bytes to the 12 of x, y, z. A position code outside the list gives 0,
// which CreateMeshFVF refuses as a format.
std::uint32_t PositionSize(std::uint32_t fvf) {
  switch (fvf & FVF_POSITION_MASK) {
    case FVF_XYZ: return 12;
    case FVF_XYZRHW: return 16;
    case FVF_XYZW: return 16;
    case FVF_XYZB1: return 16;
    case FVF_XYZB2: return 20;
    case FVF_XYZB3: return 24;
    case FVF_XYZB4: return 28;
    case FVF_XYZB5: return 32;
    default: return 0;
  }
}

// Bytes of texture coordinate set `i`: the two format bits per set above bit 16
// give 2 (0), 3 (1), 4 (2) or 1 (3) floats.
std::uint32_t TexCoordSize(std::uint32_t fvf, std::uint32_t i) {
  static const std::uint32_t floats[4] = {2, 3, 4, 1};
  // With fvf bit 18 set, set 1 reads the value 1 and takes 3 floats, 12 bytes, while set 0 still
  // reads 0 and takes 8.
  return floats[(fvf >> (16 + 2 * i)) & 3] * 4;
}

}  // namespace

// Offsets come from adding up the elements present in one fixed order. Position, normal and one
// 2-float texture set put the normal at 12, the texture set at 24 and the size at 32.
FvfLayout FvfLayoutOf(std::uint32_t fvf) {
  FvfLayout l;
  l.positionSize = PositionSize(fvf);
  if (l.positionSize == 0) return l;
  const std::uint32_t pos = fvf & FVF_POSITION_MASK;
  if (pos >= FVF_XYZB1 && pos <= FVF_XYZB5) {
    l.blendWeights = (l.positionSize - 12) / 4;
    // The last blend value then holds four index bytes instead of a weight. FVF_XYZB4 has 28
    // position bytes, so 3 weights remain and the indices start at 24.
    if (fvf & (FVF_LASTBETA_UBYTE4 | FVF_LASTBETA_D3DCOLOR)) {
      --l.blendWeights;
      l.blendIndices = l.positionSize - 4;
    }
  }
  std::uint32_t at = l.positionSize;
  if (fvf & FVF_NORMAL) { l.normal = at; at += 12; }
  if (fvf & FVF_PSIZE) { l.psize = at; at += 4; }
  if (fvf & FVF_DIFFUSE) { l.diffuse = at; at += 4; }
  if (fvf & FVF_SPECULAR) { l.specular = at; at += 4; }
  // The count field can say up to 15, but a layout is filled for eight sets at most.
  const std::uint32_t sets = std::min<std::uint32_t>((fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT, 8);
  for (std::uint32_t i = 0; i < sets; ++i) {
    l.tex[i] = at;
    l.texSize[i] = TexCoordSize(fvf, i);
    at += l.texSize[i];
  }
  l.size = at;
  return l;
}

void CopyVertexElements(const FvfLayout& from, const std::uint8_t* src, const FvfLayout& to,
                        std::uint8_t* dst) {
  auto copy = [&](std::uint32_t a, std::uint32_t b, std::uint32_t n) {
    // An offset of ~0u means the format lacks the element. Bytes of dst without a source are left
    // alone, so they stay zero in a new clone.
    if (a != ~0u && b != ~0u) std::memcpy(dst + b, src + a, n);
  };
  std::memcpy(dst, src, 12 + 4 * std::min(from.blendWeights, to.blendWeights));  // x, y, z, weights
  copy(from.blendIndices, to.blendIndices, 4);
  copy(from.normal, to.normal, 12);
  copy(from.psize, to.psize, 4);
  copy(from.diffuse, to.diffuse, 4);
  copy(from.specular, to.specular, 4);
  // A 2-float set copied into a 3-float one fills 8 bytes and leaves the third float as it was.
  for (int i = 0; i < 8; ++i) copy(from.tex[i], to.tex[i], std::min(from.texSize[i], to.texSize[i]));
}

std::uint32_t GetFVFVertexSize(std::uint32_t fvf) { return FvfLayoutOf(fvf).size; }

std::uint32_t GetFVFNormalOffset(std::uint32_t fvf) { return FvfLayoutOf(fvf).normal; }

HRESULT CreateMeshFVF(std::uint32_t numFaces, std::uint32_t numVertices, std::uint32_t options,
                      std::uint32_t fvf, Mesh** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  const std::uint32_t size = GetFVFVertexSize(fvf);
  if (size == 0 || numFaces == 0 || numVertices == 0) return D3DERR_INVALIDCALL;
  // At 65535 vertices the highest index is 65534 and still fits 16 bits; one vertex more switches
  // to 32. The bit is stored in m_options, where GetIndex finds the width.
  if (numVertices > 0xFFFF) options |= MESH_32BIT;
  auto* mesh = new (std::nothrow) Mesh();
  if (!mesh) return E_OUTOFMEMORY;
  try {
    // Widened before multiplying, as the byte count can pass 32 bits even when both factors fit.
    mesh->m_vertices.assign(std::size_t(numVertices) * size, 0);
    mesh->m_indices.assign(std::size_t(numFaces) * 3 * ((options & MESH_32BIT) ? 4 : 2), 0);
    mesh->m_attributes.assign(numFaces, 0);
  } catch (const std::bad_alloc&) {
    mesh->Release();
    return E_OUTOFMEMORY;
  }
  mesh->m_options = options;
  mesh->m_fvf = fvf;
  mesh->m_numVertices = numVertices;
  mesh->m_numFaces = numFaces;
  mesh->m_vertexSize = size;
  mesh->MarkContentChanged();
  *out = mesh;
  return S_OK;
}

void Mesh::MarkContentChanged() {
  // One counter for every mesh: a version is never seen on two meshes.
  static std::atomic<std::uint64_t> s_versions{0};
  // The atomic increment hands concurrent callers different numbers. The first is 1, so 0 remains
  // the mark of a mesh not yet stamped.
  m_contentVersion = ++s_versions;
}

HRESULT Mesh::LockVertexBuffer(std::uint32_t flags, void** data) {
  if (!data) return D3DERR_INVALIDCALL;
  // Changes are recorded at the lock because unlocking does nothing; a later write through a kept
  // pointer moves no version. kLockNoDirtyUpdate holds back the upload mark only, and the version
  // still changes.
  if (!(flags & (kLockReadOnly | kLockNoDirtyUpdate))) m_gpuDirty = true;
  if (!(flags & kLockReadOnly)) MarkContentChanged();
  *data = m_vertices.data();
  return S_OK;
}

HRESULT Mesh::AddDirtyVertexRange(std::uint32_t first, std::uint32_t count) {
  if (first >= m_numVertices || count == 0) return S_OK;
  MarkContentChanged();
  // Cutting the count before adding keeps the sum from wrapping: first 90 and count 0xFFFFFFFF in
  // a mesh of 100 vertices end at 100.
  const std::uint32_t end = first + std::min(count, m_numVertices - first);
  if (m_dirtyFirst >= m_dirtyEnd) {
    m_dirtyFirst = first;
    m_dirtyEnd = end;
  } else {
    // One span covers all marks, including clean vertices between them: [10, 12) and [50, 51)
    // become [10, 51), 41 vertices.
    m_dirtyFirst = std::min(m_dirtyFirst, first);
    m_dirtyEnd = std::max(m_dirtyEnd, end);
  }
  return S_OK;
}

bool Mesh::GetPendingVertexUpload(std::uint32_t* first, std::uint32_t* count) const {
  std::uint32_t f = 0, n = 0;
  // A full upload outranks marked ranges, and without a device copy there is nothing to patch.
  // Asking clears no marks.
  if (m_gpuDirty || !m_gpu) {
    n = m_numVertices;
  } else if (m_dirtyFirst < m_dirtyEnd) {
    f = m_dirtyFirst;
    n = m_dirtyEnd - m_dirtyFirst;
  }
  if (first) *first = f;
  if (count) *count = n;
  return n > 0;
}

HRESULT Mesh::LockIndexBuffer(std::uint32_t flags, void** data) {
  if (!data) return D3DERR_INVALIDCALL;
  if (!(flags & kLockReadOnly)) {
    // m_gpuDirty is shared with the vertices, so an index write also makes GetPendingVertexUpload
    // report the whole vertex buffer. kLockNoDirtyUpdate has no effect here, since ranges can name
    // vertices only.
    m_gpuDirty = true;
    MarkContentChanged();
  }
  *data = m_indices.data();
  return S_OK;
}

HRESULT Mesh::LockAttributeBuffer(std::uint32_t flags, std::uint32_t** data) {
  if (!data) return D3DERR_INVALIDCALL;
  // Attribute writes change the version but leave m_gpuDirty alone, so they cause no vertex
  // upload.
  if (!(flags & kLockReadOnly)) MarkContentChanged();
  *data = m_attributes.data();
  return S_OK;
}

HRESULT Mesh::GetAttributeTable(AttributeRange* table, std::uint32_t* count) const {
  if (!count) return D3DERR_INVALIDCALL;
  // *count is not read as a capacity: the table must have room for every entry, which a first call
  // with a null table can tell.
  if (table) std::copy(m_attributeTable.begin(), m_attributeTable.end(), table);
  *count = static_cast<std::uint32_t>(m_attributeTable.size());
  return S_OK;
}

HRESULT Mesh::SetAttributeTable(const AttributeRange* table, std::uint32_t count) {
  if (count && !table) return D3DERR_INVALIDCALL;
  for (std::uint32_t i = 0; i < count; ++i) {
    const AttributeRange& r = table[i];
    // Comparing with what is left after the start avoids a wrapping sum. With 100 faces, start 90
    // and count 0xFFFFFFFF would add up to 89, but the count exceeds the 10 left. All ranges are
    // checked before the old table is replaced.
    if (r.FaceStart > m_numFaces || r.FaceCount > m_numFaces - r.FaceStart ||
        r.VertexStart > m_numVertices || r.VertexCount > m_numVertices - r.VertexStart)
      return D3DERR_INVALIDCALL;
  }
  try {
    m_attributeTable.assign(table, table + count);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

std::uint32_t Mesh::GetIndex(std::uint32_t face, std::uint32_t corner) const {
  // Corner 1 of face 2 is index 7, at byte 14 or 28 by width. Neither argument is checked against
  // the mesh.
  const std::size_t i = std::size_t(face) * 3 + corner;
  if (Uses32BitIndices()) {
    std::uint32_t v;
    std::memcpy(&v, m_indices.data() + i * 4, 4);
    return v;
  }
  std::uint16_t v;
  std::memcpy(&v, m_indices.data() + i * 2, 2);
  return v;
}

HRESULT Mesh::CloneMeshFVF(std::uint32_t options, std::uint32_t fvf, Mesh** out) const {
  Mesh* clone = nullptr;
  HRESULT hr = CreateMeshFVF(m_numFaces, m_numVertices, options, fvf, &clone);
  if (Failed(hr)) {
    if (out) *out = nullptr;
    return hr;
  }
  const FvfLayout from = FvfLayoutOf(m_fvf), to = FvfLayoutOf(fvf);
  for (std::uint32_t v = 0; v < m_numVertices; ++v)
    CopyVertexElements(from, m_vertices.data() + std::size_t(v) * from.size, to,
                       clone->m_vertices.data() + std::size_t(v) * to.size);
  for (std::uint32_t f = 0; f < m_numFaces; ++f) {
    for (std::uint32_t c = 0; c < 3; ++c) {
      // Read and written one by one because source and clone may differ in index width.
      const std::uint32_t index = GetIndex(f, c);
      const std::size_t i = std::size_t(f) * 3 + c;
      if (clone->Uses32BitIndices())
        std::memcpy(clone->m_indices.data() + i * 4, &index, 4);
      else {
        // A 16-bit clone has at most 65535 vertices, so an index that lies inside the mesh
        // survives the narrowing.
        const std::uint16_t s = static_cast<std::uint16_t>(index);
        std::memcpy(clone->m_indices.data() + i * 2, &s, 2);
      }
    }
  }
  // Faces and vertices keep their numbers in the clone, so attributes and subset ranges hold
  // unchanged.
  clone->m_attributes = m_attributes;
  clone->m_attributeTable = m_attributeTable;
  *out = clone;
  return S_OK;
}

// Sums are kept per vertex index, so vertices at one position with different indices get separate
// normals.
HRESULT ComputeNormals(Mesh* mesh, const std::uint32_t*) {
  if (!mesh) return D3DERR_INVALIDCALL;
  const std::uint32_t normalAt = GetFVFNormalOffset(mesh->GetFVF());
  if (normalAt == ~0u) return D3DERR_INVALIDCALL;
  std::vector<Vector3> sums(mesh->GetNumVertices());
  for (std::uint32_t f = 0; f < mesh->GetNumFaces(); ++f) {
    const std::uint32_t i0 = mesh->GetIndex(f, 0), i1 = mesh->GetIndex(f, 1), i2 = mesh->GetIndex(f, 2);
    // Checked before the buffer is locked, so a bad index leaves the old normals and the content
    // version untouched.
    if (i0 >= sums.size() || i1 >= sums.size() || i2 >= sums.size()) return D3DERR_INVALIDCALL;
    const float* p0 = mesh->GetPosition(i0);
    const float* p1 = mesh->GetPosition(i1);
    const float* p2 = mesh->GetPosition(i2);
    const Vector3 a{p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const Vector3 b{p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    Vector3 n;
    // Left unnormalised on purpose: its length is twice the triangle's area, which gives larger
    // faces more weight in the sums.
    Vec3Cross(&n, &a, &b);
    sums[i0] += n;
    sums[i1] += n;
    sums[i2] += n;
  }
  std::uint8_t* vertices = nullptr;
  mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
  for (std::uint32_t v = 0; v < sums.size(); ++v) {
    Vector3 n = sums[v];
    // A vertex without faces, or whose face normals cancel out, keeps a zero normal instead of
    // being divided by zero length.
    if (Vec3LengthSq(&n) > 0) Vec3Normalize(&n, &n);
    std::memcpy(vertices + std::size_t(v) * mesh->GetNumBytesPerVertex() + normalAt, &n, 12);
  }
  mesh->UnlockVertexBuffer();
  return S_OK;
}

}  // namespace d3dx
