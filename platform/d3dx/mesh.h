// Meshes as the frame hierarchy hands them around: a vertex buffer described
// by a flexible vertex format, an index buffer (16-bit, or 32-bit with
// MESH_32BIT) and one attribute (material or subset id) per face, all kept in
// memory. The loaders fill them; drawing code uploads them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3dx/ref_counted.h"
#include "platform/d3dx/result.h"

namespace gfx {
class Device;
}

namespace d3dx {

struct MeshGpuCopy;

// Flexible vertex format bits.
inline constexpr std::uint32_t FVF_XYZ = 0x002;
inline constexpr std::uint32_t FVF_XYZRHW = 0x004;
inline constexpr std::uint32_t FVF_XYZB1 = 0x006;
inline constexpr std::uint32_t FVF_XYZB2 = 0x008;
inline constexpr std::uint32_t FVF_XYZB3 = 0x00A;
inline constexpr std::uint32_t FVF_XYZB4 = 0x00C;
inline constexpr std::uint32_t FVF_XYZB5 = 0x00E;
inline constexpr std::uint32_t FVF_XYZW = 0x4002;
inline constexpr std::uint32_t FVF_POSITION_MASK = 0x400E;
inline constexpr std::uint32_t FVF_NORMAL = 0x010;
inline constexpr std::uint32_t FVF_PSIZE = 0x020;
inline constexpr std::uint32_t FVF_DIFFUSE = 0x040;
inline constexpr std::uint32_t FVF_SPECULAR = 0x080;
inline constexpr std::uint32_t FVF_TEXCOUNT_MASK = 0xF00;
inline constexpr std::uint32_t FVF_TEXCOUNT_SHIFT = 8;
inline constexpr std::uint32_t FVF_TEX1 = 0x100;
inline constexpr std::uint32_t FVF_LASTBETA_UBYTE4 = 0x1000;
inline constexpr std::uint32_t FVF_LASTBETA_D3DCOLOR = 0x8000;

// Mesh creation options (only MESH_32BIT changes the layout here).
inline constexpr std::uint32_t MESH_32BIT = 0x001;
inline constexpr std::uint32_t MESH_SYSTEMMEM = 0x110;
inline constexpr std::uint32_t MESH_MANAGED = 0x220;

// Lock flag: the caller only reads what it locked.
inline constexpr std::uint32_t kLockReadOnly = 0x10;
// Lock flag: the lock marks nothing for upload; the caller names what it
// wrote with AddDirtyVertexRange (in-place edits of a few vertices).
inline constexpr std::uint32_t kLockNoDirtyUpdate = 0x8000;

// Bytes of one vertex of the format; 0 for a format without position.
std::uint32_t GetFVFVertexSize(std::uint32_t fvf);
// Byte offset of the normal inside a vertex of the format (the format must have one).
std::uint32_t GetFVFNormalOffset(std::uint32_t fvf);

// One subset of a mesh: the faces and vertices that carry attribute AttribId.
struct AttributeRange {
  std::uint32_t AttribId = 0;
  std::uint32_t FaceStart = 0;
  std::uint32_t FaceCount = 0;
  std::uint32_t VertexStart = 0;
  std::uint32_t VertexCount = 0;
};

class Mesh : public RefCounted {
 public:
  std::uint32_t GetOptions() const { return m_options; }
  std::uint32_t GetFVF() const { return m_fvf; }
  std::uint32_t GetNumVertices() const { return m_numVertices; }
  std::uint32_t GetNumFaces() const { return m_numFaces; }
  std::uint32_t GetNumBytesPerVertex() const { return m_vertexSize; }
  bool Uses32BitIndices() const { return (m_options & MESH_32BIT) != 0; }

  // Direct access to the three buffers; their content stays between locks. A
  // lock without the read-only flag (0x10) or kLockNoDirtyUpdate marks the
  // whole GPU copy for upload.
  HRESULT LockVertexBuffer(std::uint32_t flags, void** data);
  HRESULT UnlockVertexBuffer() { return S_OK; }
  HRESULT LockIndexBuffer(std::uint32_t flags, void** data);
  HRESULT UnlockIndexBuffer() { return S_OK; }
  HRESULT LockAttributeBuffer(std::uint32_t flags, std::uint32_t** data);
  HRESULT UnlockAttributeBuffer() { return S_OK; }
  // Marks vertices first .. first + count - 1 for the next upload, which then
  // sends the span from the lowest to the highest marked vertex only (unless
  // the whole buffer is marked). Counts past the end are cut there.
  HRESULT AddDirtyVertexRange(std::uint32_t first, std::uint32_t count);
  // What the next upload sends of the vertex buffer: false when nothing,
  // else the first vertex and the count (all vertices when wholly marked).
  bool GetPendingVertexUpload(std::uint32_t* first, std::uint32_t* count) const;

  // A number that changes whenever the buffers may have changed (a lock that
  // may write, a marked range, the optimiser), unique across meshes, so that
  // what is derived from the vertices can tell when to derive it again.
  std::uint64_t ContentVersion() const { return m_contentVersion; }

  // The vertex buffer for reading (GetNumBytesPerVertex bytes per vertex).
  const std::uint8_t* GetVertexData() const { return m_vertices.data(); }
  // The face attributes for reading (one per face).
  const std::uint32_t* GetAttributeData() const { return m_attributes.data(); }

  // Vertex index `corner` (0..2) of face `face`, whichever the index size.
  std::uint32_t GetIndex(std::uint32_t face, std::uint32_t corner) const;
  // Position of vertex `v` (the first three floats of every format).
  const float* GetPosition(std::uint32_t v) const {
    return reinterpret_cast<const float*>(m_vertices.data() + std::size_t(v) * m_vertexSize);
  }

  // The subset table (empty until set). With `table` null only the count is given.
  HRESULT GetAttributeTable(AttributeRange* table, std::uint32_t* count) const;
  // Replaces the subset table; each range must lie inside the mesh.
  HRESULT SetAttributeTable(const AttributeRange* table, std::uint32_t count);

  // A copy with another vertex format: elements both formats have are copied,
  // new ones are zero. Index size follows the new options.
  HRESULT CloneMeshFVF(std::uint32_t options, std::uint32_t fvf, Mesh** out) const;

  // Draws the faces of subset `attribId` as a triangle list with the device's
  // current states and stages, selecting the mesh's vertex format. The buffers
  // go to the device on the first draw and again after a lock that may have
  // written them. S_OK also when no face carries the id.
  HRESULT DrawSubset(gfx::Device* device, std::uint32_t attribId);

 private:
  friend HRESULT CreateMeshFVF(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, Mesh**);
  // The optimiser replaces the buffers (compaction changes the vertex count).
  friend HRESULT OptimizeInplace(Mesh*, std::uint32_t, const std::uint32_t*, std::uint32_t*, std::uint32_t*,
                                 std::vector<std::uint32_t>*);
  Mesh();
  ~Mesh() override;
  // Puts the buffers on the device (again when a lock may have changed them).
  bool UploadTo(gfx::Device* device);
  // Forgets the device copy (the buffers changed size).
  void DropGpuCopy();
  // The buffers may have changed: a new content version.
  void MarkContentChanged();

  std::uint32_t m_options = 0;
  std::uint32_t m_fvf = 0;
  std::uint32_t m_numVertices = 0;
  std::uint32_t m_numFaces = 0;
  std::uint32_t m_vertexSize = 0;
  std::vector<std::uint8_t> m_vertices;
  std::vector<std::uint8_t> m_indices;
  std::vector<std::uint32_t> m_attributes;
  std::vector<AttributeRange> m_attributeTable;
  std::unique_ptr<MeshGpuCopy> m_gpu;
  bool m_gpuDirty = true;
  std::uint64_t m_contentVersion = 0;
  // Marked vertices [first, end) below a wholly clean buffer; empty when first >= end.
  std::uint32_t m_dirtyFirst = 0;
  std::uint32_t m_dirtyEnd = 0;
};

// A zero-filled mesh of that size and format. 16-bit indices need at most
// 65535 vertices; otherwise or with MESH_32BIT the indices are 32-bit.
HRESULT CreateMeshFVF(std::uint32_t numFaces, std::uint32_t numVertices, std::uint32_t options,
                      std::uint32_t fvf, Mesh** out);

// Recomputes the vertex normals as the normalised sums of the face normals
// around each vertex (area-weighted). The mesh must have a normal element.
HRESULT ComputeNormals(Mesh* mesh, const std::uint32_t* adjacency);

}  // namespace d3dx
