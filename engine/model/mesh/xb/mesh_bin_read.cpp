// Reading the binary model format. Every read goes through one bounded
// cursor with a sticky failure: once a field is cut short or a check fails,
// every later read fails too, so the record code can read a run of fields and
// test once.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/limits.h"
#include "engine/model/mesh/frames/allocate_hierarchy.h"
#include "engine/model/mesh/xb/mesh_bin_file.h"
#include "engine/model/mesh/frames/skin_mesh_container.h"
#include "engine/model/mesh/xb/vertex_declaration.h"
#include "engine/util/bounded_bytes.h"
#include "engine/util/trace.h"
#include "platform/d3dx/fvf_layout.h"
#include "platform/d3dx/anim_set.h"
#include "platform/d3dx/mesh.h"
#include "platform/d3dx/skin_info.h"

namespace {

// Bytes of the head of a plain-mesh block: vertex count, face count,
// options, the declaration and the attribute range count.
constexpr std::uint32_t kMeshHeadBytes = 12 + kMeshBinDeclarationEntries * 8 + 4;
// The head is 12 + 65 * 8 + 4 bytes; the assertion stops the build when the number of declaration
// entries changes, since files hold the declaration at its full fixed length.
static_assert(kMeshHeadBytes == 536);
// Four colours of four floats and the power: 17 * 4.
constexpr std::uint32_t kMaterialBytes = 68;
constexpr std::uint32_t kRangeBytes = 20;
// Priority, weight, speed, a skipped word, a double position, enable and another skipped word: 4 *
// 4 + 8 + 2 * 4.
constexpr std::uint32_t kTrackBytes = 32;

// The binary model's reads: the engine's bounded reader with the shapes this
// format adds (a limited name, a matrix, a vertex declaration).
class Cursor {
 public:
  Cursor(const std::uint8_t* data, std::uint32_t size) : m_in({data, size}) {}

  bool Ok() const { return m_in.Ok(); }
  bool AtEnd() const { return m_in.Remaining() == 0; }
  std::uint32_t Left() const { return Ok() ? static_cast<std::uint32_t>(m_in.Remaining()) : 0; }
  // True while at least n more bytes are there; a shortfall fails the cursor.
  bool Need(std::uint64_t n) { return m_in.Holds(n, 1, "record"); }
  bool Fail() {
    m_in.Fail("bad record");
    return false;
  }
  bool Bytes(void* out, std::uint64_t n) {
    if (n) m_in.GetBytes(out, n, "bytes");
    return Ok();
  }
  const std::uint8_t* Take(std::uint64_t n) { return m_in.TakeBytes(n, "bytes"); }
  std::uint8_t U8() { return m_in.Get<std::uint8_t>("byte"); }
  std::uint16_t U16() { return m_in.Get<std::uint16_t>("word"); }
  std::uint32_t U32() { return m_in.Get<std::uint32_t>("double word"); }
  float F32() { return m_in.Get<float>("float"); }
  double F64() { return m_in.Get<double>("double"); }
  d3dx::Matrix Matrix() {
    d3dx::Matrix m;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) m.m[r][c] = F32();
    return m;
  }
  // A string of fewer than `limit` bytes without zero bytes (the engine keeps
  // names zero-terminated); a longer one fails with *tooLong set.
  bool String(std::string& out, std::uint64_t limit, bool* tooLong = nullptr) {
    const std::uint32_t n = U32();
    if (!Ok()) return false;
    // The limit counts the terminating zero: a limit of 64 admits 63 bytes. The length is tested
    // before the bytes are taken, so a wild length is refused without touching the string.
    if (n >= limit) {
      if (tooLong) *tooLong = true;
      return Fail();
    }
    const std::uint8_t* p = Take(n);
    if (!p) return false;
    if (std::memchr(p, 0, n)) return Fail();
    out.assign(reinterpret_cast<const char*>(p), n);
    return true;
  }
  bool Declaration(VertexDeclaration out) {
    // All entries are read, with no stop at an end marker, so the next field starts at the same
    // distance whatever the declaration holds.
    for (int i = 0; i < kMeshBinDeclarationEntries; ++i) {
      out[i].Stream = U16();
      out[i].Offset = U16();
      out[i].Type = U8();
      out[i].Method = U8();
      out[i].Usage = U8();
      out[i].UsageIndex = U8();
    }
    return Ok();
  }

 private:
  BoundedReader m_in;
};

char* NewName(const std::string& s) {
  char* name = new (std::nothrow) char[s.size() + 1];
  if (name) std::memcpy(name, s.c_str(), s.size() + 1);
  return name;
}

// Storage one read reuses: the fixed attribute-range table and the influence
// arrays, kept per read so that reads never share anything.
struct Scratch {
  std::array<d3dx::AttributeRange, kMeshBinScratchRanges> ranges;
  // Filled before each use, so never cleared.
  std::unique_ptr<std::uint32_t[]> influenceVertices;
  std::unique_ptr<float[]> influenceWeights;
  std::uint32_t influenceRoom = 0;

  // Makes room for n influences, dropping the old contents when it has to grow. The first call
  // takes at least kMeshBinScratchInfluences, and a later, larger request takes exactly n. If
  // either array cannot be had the room becomes 0, so the next call allocates both again instead
  // of using half a pair.
  bool Influences(std::uint32_t n) {
    if (influenceRoom && n <= influenceRoom) return true;
    const std::uint32_t room = influenceRoom ? n : std::max(n, kMeshBinScratchInfluences);
    influenceVertices.reset(new (std::nothrow) std::uint32_t[room]);
    influenceWeights.reset(new (std::nothrow) float[room]);
    influenceRoom = influenceVertices && influenceWeights ? room : 0;
    return influenceRoom != 0;
  }
};

// Holds the state of one read. Run dispatches the records; FrameRecord builds a frame with its
// containers and hangs it in the tree through m_frames, and AnimationRecord builds the controller.
// Meshes, skins and names are stored in their container as soon as they exist, so the methods
// filling it can return false at any point and Container destroys what is there.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::uint32_t size) : m_in(data, size) {}

  int Run(SkinFrame** root, d3dx::AnimationController** controller) {
    // Success does not need an animation record, or even a frame: an image whose bytes match no
    // tag returns 1 and leaves both outputs as they were.
    while (!m_in.AtEnd()) {
      const std::uint8_t tag = m_in.U8();
      if (tag == 'F' || tag == 'f') {
        if (!FrameRecord(root)) return 0;
      } else if (tag == 'A' || tag == 'a') {
        return AnimationRecord(controller) ? 1 : 0;
      }
    }
    return 1;
  }

 private:
  // ------------------------------------------------------------ frames

  bool FrameRecord(SkinFrame** root) {
    // The parent's name follows the containers, so the frame is complete before its place is
    // known. Until it is linked into the tree this method owns it, and each early return after
    // CreateFrame has succeeded must destroy it.
    std::string name;
    if (!m_in.String(name, kMeshBinNameLimit) || name.empty()) return false;
    const d3dx::Matrix local = m_in.Matrix();
    const d3dx::Matrix combined = m_in.Matrix();
    const std::uint32_t containers = m_in.U32();
    if (!m_in.Ok() || containers > kMeshBinMaxContainers) return false;

    d3dx::Frame* made = nullptr;
    if (d3dx::Failed(m_allocator.CreateFrame(name.c_str(), &made))) return false;
    auto* frame = static_cast<SkinFrame*>(made);
    frame->TransformationMatrix = frame->AlternativeCombinedMatrix = frame->LoadedLocalMatrix =
        frame->LoadedLocalMatrix3 = local;
    frame->FrameState = 0;

    // link points at the field that receives the next container, which keeps the file's order.
    // Each container is chained before the next is read, so FrameDestroy also reaches those
    // already built.
    SkinMeshContainer** link = reinterpret_cast<SkinMeshContainer**>(&frame->pMeshContainer);
    for (std::uint32_t i = 0; i < containers; ++i) {
      SkinMeshContainer* c = Container();
      if (!c) {
        d3dx::FrameDestroy(frame, &m_allocator);
        return false;
      }
      *link = c;
      link = reinterpret_cast<SkinMeshContainer**>(&c->pNextMeshContainer);
    }
    std::string parentName;
    if (!m_in.String(parentName, kMeshBinNameLimit)) {
      d3dx::FrameDestroy(frame, &m_allocator);
      return false;
    }

    if (!*root) {
      // The root keeps the combined matrix a new frame starts with.
      *root = frame;
      // The first frame of a new tree becomes the root whatever parent name it carries. The index
      // is filled from here on as frames are placed, so IndexTree has nothing to do for such a
      // read.
      m_indexed = true;
      m_frames.emplace(frame->Name, Placed{frame, 0});
      return true;
    }
    if (!m_indexed) IndexTree(*root);
    const auto parent = m_frames.find(parentName);
    if (parent == m_frames.end()) {
      // Left out with its containers; later frames naming it are left out too.
      d3dx::FrameDestroy(frame, &m_allocator);
      return true;
    }
    const int depth = parent->second.depth + 1;
    if (depth > kMeshBinMaxFrameDepth) {
      d3dx::FrameDestroy(frame, &m_allocator);
      return m_in.Fail();
    }
    frame->CombinedTransformationMatrix = combined;
    // New children go last: remember the last child of each parent so that a
    // frame with many children costs no walk along them.
    Placed& at = parent->second;
    if (at.lastChild) at.lastChild->pFrameSibling = frame;
    else {
      // The first child added to a parent during this read walks to the end, because a tree passed
      // in may already have children there; later ones use lastChild.
      d3dx::Frame** slot = &at.frame->pFrameFirstChild;
      while (*slot) slot = &(*slot)->pFrameSibling;
      *slot = frame;
    }
    at.lastChild = frame;
    // emplace keeps an existing entry. If two frames are called hand, both are in the tree, but
    // records naming hand as parent go under the first.
    m_frames.emplace(frame->Name, Placed{frame, depth});
    return true;
  }

  // The frames of a tree given to the read, by name (the first of a name in
  // the order the tree is searched), with their depths.
  void IndexTree(SkinFrame* root) {
    // A node's sibling is pushed before its child, so the child is popped first: for a root with
    // children A and B, and C under A, the order is root, A, C, B. That order decides which of two
    // equal names is indexed. The pending list is on the heap, so a long sibling chain or a deep
    // tree does not use up the call stack.
    m_indexed = true;
    std::vector<std::pair<SkinFrame*, int>> pending{{root, 0}};
    while (!pending.empty()) {
      auto [f, depth] = pending.back();
      pending.pop_back();
      if (f->Name) m_frames.emplace(f->Name, Placed{f, depth});
      if (f->Sibling()) pending.emplace_back(f->Sibling(), depth);
      if (f->FirstChild()) pending.emplace_back(f->FirstChild(), depth + 1);
    }
  }

  // ------------------------------------------------------------ containers

  SkinMeshContainer* Container() {
    auto* c = new (std::nothrow) SkinMeshContainer();
    if (!c) return nullptr;
    if (!ContainerFields(c)) {
      m_allocator.DestroyMeshContainer(c);
      return nullptr;
    }
    return c;
  }

  bool ContainerFields(SkinMeshContainer* c) {
    std::string name;
    if (!m_in.String(name, kMeshBinNameLimit) || name.empty()) return false;
    if (!(c->Name = NewName(name))) return false;
    if (m_in.U32() != d3dx::MESHTYPE_MESH || !m_in.Ok()) return false;
    c->MeshData.Type = d3dx::MESHTYPE_MESH;
    if (!PlainMesh(c)) return false;
    d3dx::Mesh* mesh = c->MeshData.pMesh;
    const std::uint32_t faces = mesh->GetNumFaces(), vertices = mesh->GetNumVertices();

    // Adjacency: a neighbouring face or "none" for each edge.
    if (faces) {
      const std::uint64_t n = std::uint64_t(faces) * 3;
      if (!m_in.Need(n * 4) || !(c->pAdjacency = new (std::nothrow) std::uint32_t[n])) return false;
      for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint32_t a = m_in.U32();
        if (a != 0xFFFFFFFFu && a >= faces) return m_in.Fail();
        c->pAdjacency[i] = a;
      }
    }

    const std::uint32_t materials = m_in.U32();
    // The smallest material takes 76 bytes: its 68, an empty texture name's length here, and the
    // length of its name in the second list after the skin. Ten materials therefore need at least
    // 760 bytes left.
    if (!m_in.Need(std::uint64_t(materials) * (kMaterialBytes + 4 + 4))) return false;
    if (materials) {
      if (!(c->pMaterials = new (std::nothrow) d3dx::Material[materials])) return false;
      c->NumMaterials = materials;
      try {
        c->ResetMaterialArrays(materials);
      } catch (const std::bad_alloc&) {
        return false;
      }
      for (std::uint32_t i = 0; i < materials; ++i) {
        d3dx::Material9& m = c->pMaterials[i].MatD3D;
        for (d3dx::Color* colour : {&m.Diffuse, &m.Ambient, &m.Specular, &m.Emissive}) {
          colour->r = m_in.F32();
          colour->g = m_in.F32();
          colour->b = m_in.F32();
          colour->a = m_in.F32();
        }
        m.Power = m_in.F32();
        std::string texture;
        if (!m_in.String(texture, std::uint64_t(m_in.Left()) + 1)) return false;
        if (!texture.empty() && !(c->pMaterials[i].pTextureFilename = NewName(texture))) return false;
      }
    }

    // This format carries no effect instances.
    if (m_in.U32() != 0 || !m_in.Ok()) return m_in.Fail();
    if (!Skin(c, vertices)) return false;
    for (std::uint32_t i = 0; i < materials; ++i)
      if (!m_in.String(c->TextureNames[i], std::uint64_t(m_in.Left()) + 1)) return false;

    const std::uint32_t combinations = m_in.U32();
    c->InfluenceCount = m_in.U32();
    const std::uint32_t palette = m_in.U32();
    c->SoftwareVertexProcessing = m_in.U8();
    if (!m_in.Ok() || palette > kMeshBinMaxPalette) return m_in.Fail();
    // One combination is five words and its palette: 3 combinations with a palette of 26 need 3 *
    // (20 + 104) = 372 bytes.
    if (!m_in.Need(std::uint64_t(combinations) * (20 + 4 * std::uint64_t(palette)))) return false;
    c->PaletteEntryCount = palette;
    c->AttributeGroupCount = combinations;
    c->OwnsBoneIdArrays = 1;
    // Without a skin there are 0 bones, so an entry other than kUnusedBone fails.
    const std::uint32_t bones = c->pSkinInfo ? c->pSkinInfo->GetNumBones() : 0;
    try {
      c->BoneCombinations.resize(combinations);
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (d3dx::BoneCombination& b : c->BoneCombinations) {
      b.AttribId = m_in.U32();
      b.FaceStart = m_in.U32();
      b.FaceCount = m_in.U32();
      b.VertexStart = m_in.U32();
      b.VertexCount = m_in.U32();
      // With no materials, attribute 0 is still allowed. Each start is tested before its count, so
      // the subtraction cannot wrap: of 100 faces, start 90 with count 11 fails because 11 > 10,
      // and start 100 with count 0 passes.
      if (b.AttribId >= std::max<std::uint32_t>(materials, 1) || b.FaceStart > faces ||
          b.FaceCount > faces - b.FaceStart || b.VertexStart > vertices || b.VertexCount > vertices - b.VertexStart)
        return m_in.Fail();
      try {
        b.BoneId.resize(palette);
      } catch (const std::bad_alloc&) {
        return false;
      }
      for (std::uint32_t& id : b.BoneId) {
        id = m_in.U32();
        if (id != d3dx::kUnusedBone && id >= bones) return m_in.Fail();
      }
    }
    if (!m_in.Ok()) return false;

    if (c->pSkinInfo) {
      try {
        c->BoneOffsetMatrices.resize(bones);
      } catch (const std::bad_alloc&) {
        return false;
      }
      for (std::uint32_t b = 0; b < bones; ++b) c->BoneOffsetMatrices[b] = *c->pSkinInfo->GetBoneOffsetMatrix(b);
    }

    // The remap names, for each vertex of this mesh, the vertex it came from.
    const std::uint32_t remap = m_in.U32();
    // Either no remap at all or one entry for each vertex; another length fails.
    if (!m_in.Ok() || (remap != 0 && remap != vertices) || !m_in.Need(std::uint64_t(remap) * 4)) return m_in.Fail();
    try {
      c->VertexRemap.resize(remap);
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (std::uint32_t& v : c->VertexRemap) {
      v = m_in.U32();
      if (v >= vertices) return m_in.Fail();
    }
    // Left to the end, because the limits for face ids and palette bytes are read after the mesh
    // they apply to.
    return m_in.Ok() && FacesAndPaletteIndicesFit(c, materials, combinations, palette);
  }

  // Face attributes address a bone combination (skinned) or a material; the
  // palette index bytes of a skinned vertex address its combination's palette.
  bool FacesAndPaletteIndicesFit(SkinMeshContainer* c, std::uint32_t materials, std::uint32_t combinations,
                                 std::uint32_t palette) {
    d3dx::Mesh* mesh = c->MeshData.pMesh;
    // With 3 combinations and 5 materials, face ids run from 0 to 2; with neither, 0 is the one id
    // allowed.
    const std::uint32_t limit = combinations ? combinations : std::max<std::uint32_t>(materials, 1);
    const std::uint32_t* ids = mesh->GetAttributeData();
    for (std::uint32_t f = 0; f < mesh->GetNumFaces(); ++f)
      if (ids[f] >= limit) return m_in.Fail();
    const d3dx::FvfLayout layout = d3dx::FvfLayoutOf(mesh->GetFVF());
    if (layout.blendIndices == ~0u || palette == 0) return true;
    for (std::uint32_t v = 0; v < mesh->GetNumVertices(); ++v) {
      // With a vertex size of 40 and blendIndices at 24, the bytes of vertex 2 start at 104. All
      // four are checked whatever their weights, so an unused one must also be below palette.
      const std::uint8_t* index = mesh->GetVertexData() + std::size_t(v) * layout.size + layout.blendIndices;
      for (int k = 0; k < 4; ++k)
        if (index[k] >= palette) return m_in.Fail();
    }
    return true;
  }

  bool PlainMesh(SkinMeshContainer* c) {
    // Reads the head, proves that the whole block is present, then fills the mesh's own buffers in
    // file order: vertices, indices, face attributes. The attribute table comes before them in the
    // file but is held back and set last, once the faces are in place.
    const std::uint32_t vertices = m_in.U32();
    const std::uint32_t faces = m_in.U32();
    const std::uint32_t options = m_in.U32();
    VertexDeclaration declaration;
    m_in.Declaration(declaration);
    const std::uint32_t rangeCount = m_in.U32();
    std::uint32_t fvf = 0;
    if (!m_in.Ok() || !FVFFromDeclaration(declaration, &fvf)) return m_in.Fail();
    const std::uint32_t vertexSize = d3dx::GetFVFVertexSize(fvf);
    // The option chooses the index width in the file. For 24 vertices of 32 bytes, 12 faces,
    // 16-bit indices and one range, the block needs 20 + 768 + 12 * (6 + 4) = 908 bytes.
    const std::uint32_t indexSize = (options & d3dx::MESH_32BIT) ? 4 : 2;
    // Everything the block declares must be there before the mesh is made.
    if (vertices == 0 || faces == 0 ||
        !m_in.Need(std::uint64_t(rangeCount) * kRangeBytes + std::uint64_t(vertices) * vertexSize +
                   std::uint64_t(faces) * (3 * indexSize + 4)))
      return m_in.Fail();

    if (d3dx::Failed(d3dx::CreateMeshFVF(faces, vertices, options, fvf, &c->MeshData.pMesh))) return m_in.Fail();
    d3dx::Mesh* mesh = c->MeshData.pMesh;

    // Declared outside the branch because ranges may point into it until SetAttributeTable at the
    // end. A count equal to kMeshBinScratchRanges already uses it.
    std::vector<d3dx::AttributeRange> allocated;
    d3dx::AttributeRange* ranges = m_scratch.ranges.data();
    if (rangeCount >= kMeshBinScratchRanges) {
      try {
        allocated.resize(rangeCount);
      } catch (const std::bad_alloc&) {
        return m_in.Fail();
      }
      ranges = allocated.data();
    }
    for (std::uint32_t i = 0; i < rangeCount; ++i) {
      ranges[i].AttribId = m_in.U32();
      ranges[i].FaceStart = m_in.U32();
      ranges[i].FaceCount = m_in.U32();
      ranges[i].VertexStart = m_in.U32();
      ranges[i].VertexCount = m_in.U32();
    }

    void* vertexData = nullptr;
    if (d3dx::Failed(mesh->LockVertexBuffer(0, &vertexData))) return m_in.Fail();
    m_in.Bytes(vertexData, std::uint64_t(vertices) * vertexSize);
    mesh->UnlockVertexBuffer();

    void* indexData = nullptr;
    if (d3dx::Failed(mesh->LockIndexBuffer(0, &indexData))) return m_in.Fail();
    auto* indices = static_cast<std::uint8_t*>(indexData);
    for (std::uint64_t i = 0; i < std::uint64_t(faces) * 3; ++i) {
      const std::uint32_t v = indexSize == 4 ? m_in.U32() : m_in.U16();
      if (v >= vertices) {
        mesh->UnlockIndexBuffer();
        return m_in.Fail();
      }
      // The mesh may keep wider indices than the file (16-bit files of more
      // than 65,535 vertices get 32-bit meshes).
      if (mesh->Uses32BitIndices()) {
        std::memcpy(indices + i * 4, &v, 4);
      } else {
        const auto s = static_cast<std::uint16_t>(v);
        std::memcpy(indices + i * 2, &s, 2);
      }
    }
    mesh->UnlockIndexBuffer();

    std::uint32_t* attributes = nullptr;
    if (d3dx::Failed(mesh->LockAttributeBuffer(0, &attributes))) return m_in.Fail();
    // Stored untested, since the range of a face id depends on the bone combinations or materials;
    // FacesAndPaletteIndicesFit tests them once those are read.
    for (std::uint32_t f = 0; f < faces; ++f) attributes[f] = m_in.U32();
    mesh->UnlockAttributeBuffer();
    if (!m_in.Ok()) return false;
    return d3dx::Succeeded(mesh->SetAttributeTable(ranges, rangeCount)) || m_in.Fail();
  }

  bool Skin(SkinMeshContainer* c, std::uint32_t meshVertices) {
    const std::uint32_t vertices = m_in.U32();
    if (!m_in.Ok()) return false;
    // A zero count is the whole skin block: pSkinInfo stays null and the next field belongs to the
    // container.
    if (vertices == 0) return true;
    VertexDeclaration declaration;
    m_in.Declaration(declaration);
    const float minInfluence = m_in.F32();
    const std::uint32_t bones = m_in.U32();
    std::uint32_t fvf = 0;
    // Each bone takes at least its name length, influence count and matrix.
    if (!m_in.Ok() || vertices != meshVertices || !FVFFromDeclaration(declaration, &fvf) ||
        !m_in.Need(std::uint64_t(bones) * (4 + 4 + 64)))
      return m_in.Fail();
    // Past the test above, the skin has one entry per mesh vertex and the image holds at least 72
    // bytes for each bone, so the bone count given here is bounded by the file.
    if (d3dx::Failed(d3dx::CreateSkinInfoFVF(vertices, fvf, bones, &c->pSkinInfo))) return m_in.Fail();
    d3dx::SkinInfo* skin = c->pSkinInfo;
    skin->SetMinBoneInfluence(minInfluence);
    for (std::uint32_t b = 0; b < bones; ++b) {
      std::string name;
      bool tooLong = false;
      if (!m_in.String(name, kMeshBinNameLimit, &tooLong)) {
        if (tooLong) EngineTrace("local buffer over\n");
        return false;
      }
      skin->SetBoneName(b, name.c_str());
      const std::uint32_t n = m_in.U32();
      // Covers this bone's influences and the matrix behind them: 100 influences need 100 * 8 + 64
      // = 864 bytes. It also bounds n before the scratch arrays grow to it.
      if (!m_in.Need(std::uint64_t(n) * 8 + 64)) return false;
      if (n) {
        if (!m_scratch.Influences(n)) return m_in.Fail();
        for (std::uint32_t i = 0; i < n; ++i) m_scratch.influenceVertices[i] = m_in.U32();
        for (std::uint32_t i = 0; i < n; ++i) m_scratch.influenceWeights[i] = m_in.F32();
        // The skin refuses vertex indices outside the mesh.
        if (d3dx::Failed(skin->SetBoneInfluence(b, n, m_scratch.influenceVertices.get(),
                                                m_scratch.influenceWeights.get())))
          return m_in.Fail();
      }
      const d3dx::Matrix offset = m_in.Matrix();
      skin->SetBoneOffsetMatrix(b, &offset);
    }
    return m_in.Ok();
  }

  // ------------------------------------------------------------ animation

  bool AnimationRecord(d3dx::AnimationController** controller) {
    const std::uint32_t maxOutputs = m_in.U32(), maxSets = m_in.U32(), maxTracks = m_in.U32(),
                        maxEvents = m_in.U32();
    if (!m_in.Ok()) return false;
    // A controller passed in is released before its replacement exists, so the caller does not get
    // it back when a later field fails.
    d3dx::SafeRelease(*controller);
    if (d3dx::Failed(d3dx::CreateAnimationController(maxOutputs, maxSets, maxTracks, maxEvents, controller)))
      return false;

    std::string name;
    if (!m_in.String(name, kMeshBinNameLimit)) return false;
    const double ticks = m_in.F64();
    const std::uint32_t playback = m_in.U32();
    const std::uint32_t animations = m_in.U32();
    m_in.U32();  // callback key count: written for information only
    // Every animation takes at least its name length.
    if (!m_in.Ok() || !m_in.Need(std::uint64_t(animations) * 4)) return false;
    d3dx::KeyframedAnimationSet* set = nullptr;
    if (d3dx::Failed(d3dx::CreateKeyframedAnimationSet(name.c_str(), ticks, static_cast<d3dx::PlaybackType>(playback),
                                                       animations, 0, nullptr, &set)))
      return false;
    // Animations must run before Tracks, because both advance the same cursor. The set is
    // registered once its keys are in and is then put on track 0, after the descriptions have been
    // applied.
    const bool ok = Animations(set, animations) && Tracks(*controller) &&
                    d3dx::Succeeded((*controller)->RegisterAnimationSet(set)) &&
                    d3dx::Succeeded((*controller)->SetTrackAnimationSet(0, set));
    set->Release();
    return ok;
  }

  bool Animations(d3dx::KeyframedAnimationSet* set, std::uint32_t count) {
    // Reused for each animation to save allocations; resize also shrinks them, so size() is the
    // current key count even after a longer list.
    std::vector<d3dx::KeyVector3> scale, translation;
    std::vector<d3dx::KeyQuaternion> rotation;
    for (std::uint32_t a = 0; a < count; ++a) {
      // The count is an upper bound. A zero length stands for the end of the list, not an empty
      // name, and the track data follows it at once.
      const std::uint32_t length = m_in.U32();
      if (!m_in.Ok()) return false;
      if (length == 0) return true;  // ends the list early
      if (length >= kMeshBinNameLimit) return m_in.Fail();
      const std::uint8_t* bytes = m_in.Take(length);
      if (!bytes || std::memchr(bytes, 0, length)) return m_in.Fail();
      const std::string name(reinterpret_cast<const char*>(bytes), length);
      // The file order is scale, rotation, translation, and each call moves the cursor, so the
      // calls cannot be swapped.
      if (!VectorKeys(scale) || !RotationKeys(rotation) || !VectorKeys(translation)) return false;
      if (d3dx::Failed(set->RegisterAnimationSRTKeys(
              name.c_str(), static_cast<std::uint32_t>(scale.size()), static_cast<std::uint32_t>(rotation.size()),
              static_cast<std::uint32_t>(translation.size()), scale.data(), rotation.data(), translation.data())))
        return m_in.Fail();
    }
    return true;
  }

  bool VectorKeys(std::vector<d3dx::KeyVector3>& keys) {
    const std::uint32_t n = m_in.U32();
    // A time and three floats: 16 bytes a key.
    if (!m_in.Need(std::uint64_t(n) * 16)) return false;
    try {
      keys.resize(n);
    } catch (const std::bad_alloc&) {
      return m_in.Fail();
    }
    for (d3dx::KeyVector3& k : keys) {
      k.Time = m_in.F32();
      k.Value.x = m_in.F32();
      k.Value.y = m_in.F32();
      k.Value.z = m_in.F32();
    }
    return m_in.Ok();
  }

  bool RotationKeys(std::vector<d3dx::KeyQuaternion>& keys) {
    const std::uint32_t n = m_in.U32();
    // A time and four floats, with w last: 20 bytes a key.
    if (!m_in.Need(std::uint64_t(n) * 20)) return false;
    try {
      keys.resize(n);
    } catch (const std::bad_alloc&) {
      return m_in.Fail();
    }
    for (d3dx::KeyQuaternion& k : keys) {
      k.Time = m_in.F32();
      k.Value.x = m_in.F32();
      k.Value.y = m_in.F32();
      k.Value.z = m_in.F32();
      k.Value.w = m_in.F32();
    }
    return m_in.Ok();
  }

  bool Tracks(d3dx::AnimationController* controller) {
    // The track section has no count of its own; its length follows from the controller made with
    // the record's maxTracks.
    const std::uint32_t tracks = controller->GetMaxNumTracks();
    if (!m_in.Need(std::uint64_t(tracks) * kTrackBytes)) return false;
    for (std::uint32_t t = 0; t < tracks; ++t) {
      d3dx::TrackDesc desc;
      desc.Priority = m_in.U32() ? d3dx::PRIORITY_HIGH : d3dx::PRIORITY_LOW;
      desc.Weight = m_in.F32();
      desc.Speed = m_in.F32();
      // Read and dropped, so that the double behind it starts at byte 16 of the track record.
      m_in.U32();
      desc.Position = m_in.F64();
      desc.Enable = static_cast<std::int32_t>(m_in.U32());
      m_in.U32();
      if (!m_in.Ok() || d3dx::Failed(controller->SetTrackDesc(t, &desc))) return m_in.Fail();
    }
    return true;
  }

  // An index entry. lastChild is null until this read adds a child to the frame, even if the frame
  // already has some.
  struct Placed {
    SkinFrame* frame;
    int depth;
    d3dx::Frame* lastChild = nullptr;
  };
  // Parents are found by name through this index rather than by searching
  // the tree for every record, which would make a file of many frames cost
  // the square of their number.
  std::unordered_map<std::string, Placed> m_frames;
  bool m_indexed = false;
  Cursor m_in;
  Scratch m_scratch;
  CAllocateHierarchy m_allocator{nullptr};
};

}  // namespace

int MeshBinReadImage(SkinFrame** root, d3dx::AnimationController** controller, const void* data,
                     std::size_t size) {
  // *root may be null, but the pointers themselves may not. The size is bounded before it is
  // narrowed to 32 bits.
  if (!root || !controller || !data || size == 0 || size > kMaxDataFileBytes) return 0;
  Reader reader(static_cast<const std::uint8_t*>(data), static_cast<std::uint32_t>(size));
  return reader.Run(root, controller);
}
