// Writing the binary model format. The image is built whole in memory and
// only then saved, so a failure part-way writes nothing.
//
// Of a controller's sets only one is stored, the set on track 0 (the first
// registered set when track 0 has none), since the format holds exactly one
// set block before the track descriptions; a controller without sets writes
// no animation record.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/limits.h"
#include "engine/model/mesh/frames/skin_mesh_container.h"
#include "engine/model/mesh/xb/mesh_bin_file.h"
#include "engine/model/mesh/xb/vertex_declaration.h"
#include "platform/d3dx/anim_set.h"
#include "platform/d3dx/fvf_layout.h"
#include "platform/d3dx/mesh.h"
#include "platform/d3dx/skin_info.h"

namespace {

// Appends one model to a ByteBuffer as a flat stream. Failure is sticky: the first refused value
// or failed append clears m_ok, after which Put drops everything, so methods need not check after
// each value. Bytes appended before the failure stay in the buffer, and the caller has to discard
// them.
class Writer {
 public:
  explicit Writer(ByteBuffer* out) : m_out(out) {}

  bool Ok() const { return m_ok; }

  // An explicit stack replaces recursion, so a deep tree cannot exhaust the call stack. Its
  // entries borrow frame and name pointers, so the tree must not change during the walk. The root
  // is stored with its own name as its parent.
  bool Frames(SkinFrame* root) {
    // Depth-first, each frame before its children, children in sibling
    // order; a frame without a name stops its branch and its later siblings.
    std::vector<std::pair<SkinFrame*, const char*>> pending{{root, root->Name}};
    while (!pending.empty() && m_ok) {
      auto [frame, parent] = pending.back();
      pending.pop_back();
      if (!frame->Name || !*frame->Name) continue;
      Frame(frame, parent);
      // The sibling is pushed before the child so that the child is popped first. A root with
      // children A and B, where A has a child C, comes out as root, A, C, B, and B still carries
      // the root's name as its parent.
      if (frame->Sibling()) pending.emplace_back(frame->Sibling(), parent);
      if (frame->FirstChild()) pending.emplace_back(frame->FirstChild(), frame->Name);
    }
    return m_ok;
  }

  bool Animation(d3dx::AnimationController* controller) {
    d3dx::KeyframedAnimationSet* set = nullptr;
    // Either call hands over a reference. A set left behind by a failed first call is released
    // before the pointer is reused, and the chosen set is released once its block is written.
    if (d3dx::Failed(controller->GetTrackAnimationSet(0, &set)) || !set) {
      d3dx::SafeRelease(set);
      if (d3dx::Failed(controller->GetAnimationSet(0, &set)) || !set) return true;
    }
    Byte('A');
    U32(controller->GetMaxNumAnimationOutputs());
    U32(controller->GetMaxNumAnimationSets());
    U32(controller->GetMaxNumTracks());
    U32(controller->GetMaxNumEvents());
    SetBlock(set);
    set->Release();
    for (std::uint32_t t = 0; t < controller->GetMaxNumTracks(); ++t) {
      d3dx::TrackDesc desc;
      controller->GetTrackDesc(t, &desc);
      U32(desc.Priority);
      F32(desc.Weight);
      F32(desc.Speed);
      // A track takes 32 bytes. This zero word puts Position at offset 16, and the one after
      // Enable fills the record up to a multiple of eight.
      U32(0);
      F64(desc.Position);
      U32(static_cast<std::uint32_t>(desc.Enable));
      U32(0);
    }
    return m_ok;
  }

 private:
  void Put(const void* bytes, std::uint32_t n) {
    if (m_ok && !m_out->Append(bytes, n)) m_ok = false;
  }
  void Byte(std::uint8_t v) { Put(&v, 1); }
  void U16(std::uint16_t v) {
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    Put(b, 2);
  }
  // Splitting by shifts fixes the byte order whatever the host: 0x12345678 is stored as 78 56 34
  // 12.
  void U32(std::uint32_t v) {
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                               static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    Put(b, 4);
  }
  void F32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
  }
  // The low word goes first, which makes the eight bytes one little-endian double: 1.0 has the
  // bits 0x3FF0000000000000 and ends in F0 3F.
  void F64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    U32(static_cast<std::uint32_t>(bits));
    U32(static_cast<std::uint32_t>(bits >> 32));
  }
  void Matrix(const d3dx::Matrix& m) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) F32(m.m[r][c]);
  }
  // The length comes first, then the characters without a terminator, so "abc" takes seven bytes.
  // A null pointer and an empty string both become a zero length and cannot be told apart
  // afterwards.
  void String(const char* s) {
    const std::size_t n = s ? std::strlen(s) : 0;
    if (n > 0xFFFFFFFFu) {
      m_ok = false;
      return;
    }
    U32(static_cast<std::uint32_t>(n));
    Put(s, static_cast<std::uint32_t>(n));
  }
  // A name the reader takes back: below the name limit.
  void Name(const char* s) {
    // Clearing the flag before String runs means that its writes are dropped, so no part of an
    // overlong name reaches the buffer.
    if (s && std::strlen(s) >= kMeshBinNameLimit) m_ok = false;
    String(s);
  }
  // The whole array is written, zero entries included, so a declaration takes 65 * 8 = 520 bytes
  // whatever the format.
  void Declaration(std::uint32_t fvf) {
    VertexDeclaration declaration;
    if (!DeclarationFromFVF(fvf, declaration)) {
      m_ok = false;
      return;
    }
    for (const VertexElement& e : declaration) {
      U16(e.Stream);
      U16(e.Offset);
      Byte(e.Type);
      Byte(e.Method);
      Byte(e.Usage);
      Byte(e.UsageIndex);
    }
  }

  void Frame(SkinFrame* frame, const char* parent) {
    Byte('F');
    Name(frame->Name);
    Matrix(frame->LoadedLocalMatrix);
    Matrix(frame->CombinedTransformationMatrix);
    // The list is walked twice because the count has to precede the containers in a stream that is
    // only appended to.
    std::uint32_t containers = 0;
    for (auto* c = static_cast<SkinMeshContainer*>(frame->pMeshContainer); c; c = c->Next()) ++containers;
    U32(containers);
    for (auto* c = static_cast<SkinMeshContainer*>(frame->pMeshContainer); c && m_ok; c = c->Next()) Container(c);
    Name(parent);
  }

  void Container(SkinMeshContainer* c) {
    d3dx::Mesh* mesh = c->GetMesh();
    // The reader refuses a container without a name or mesh.
    if (!c->Name || !*c->Name || !mesh || c->MeshData.Type != d3dx::MESHTYPE_MESH) {
      m_ok = false;
      return;
    }
    Name(c->Name);
    U32(d3dx::MESHTYPE_MESH);
    MeshBlock(mesh);
    const std::uint32_t faces = mesh->GetNumFaces();
    // Three neighbour entries per face; without an adjacency table each is 0xFFFFFFFF, meaning no
    // neighbour. The 64-bit count keeps faces * 3 from wrapping.
    for (std::uint64_t i = 0; i < std::uint64_t(faces) * 3; ++i) U32(c->pAdjacency ? c->pAdjacency[i] : 0xFFFFFFFFu);

    // NumMaterials counts only when there is an array behind it. The number stored here also
    // governs the texture names after the skin block, which have no count of their own.
    const std::uint32_t materials = c->pMaterials ? c->NumMaterials : 0;
    U32(materials);
    for (std::uint32_t i = 0; i < materials; ++i) {
      const d3dx::Material9& m = c->pMaterials[i].MatD3D;
      for (const d3dx::Color* colour : {&m.Diffuse, &m.Ambient, &m.Specular, &m.Emissive}) {
        F32(colour->r);
        F32(colour->g);
        F32(colour->b);
        F32(colour->a);
      }
      F32(m.Power);
      String(c->pMaterials[i].pTextureFilename);
    }
    U32(0);  // no effect instances
    SkinBlock(c, mesh->GetNumVertices());
    // A short list is padded to the material count: three materials with one texture name give
    // that name and two empty strings.
    for (std::uint32_t i = 0; i < materials; ++i) String(i < c->TextureNames.size() ? c->TextureNames[i].c_str() : "");

    const std::uint32_t palette = c->PaletteEntryCount;
    if (palette > kMeshBinMaxPalette) m_ok = false;
    U32(static_cast<std::uint32_t>(c->BoneCombinations.size()));
    U32(c->InfluenceCount);
    U32(palette);
    Byte(c->SoftwareVertexProcessing);
    for (const d3dx::BoneCombination& b : c->BoneCombinations) {
      U32(b.AttribId);
      U32(b.FaceStart);
      U32(b.FaceCount);
      U32(b.VertexStart);
      U32(b.VertexCount);
      // Exactly `palette` ids are stored, so that combinations have one fixed size. With a palette
      // of 4 and bones {2, 7} this writes 2, 7 and two kUnusedBone entries.
      for (std::uint32_t k = 0; k < palette; ++k) U32(k < b.BoneId.size() ? b.BoneId[k] : d3dx::kUnusedBone);
    }
    U32(static_cast<std::uint32_t>(c->VertexRemap.size()));
    for (std::uint32_t v : c->VertexRemap) U32(v);
  }

  void SkinBlock(SkinMeshContainer* c, std::uint32_t meshVertices) {
    d3dx::SkinInfo* skin = c->pSkinInfo;
    if (!skin) {
      U32(0);
      return;
    }
    U32(meshVertices);
    Declaration(skin->GetFVF());
    F32(skin->GetMinBoneInfluence());
    U32(skin->GetNumBones());
    std::vector<std::uint32_t> vertices;
    std::vector<float> weights;
    // The vertex indices and the weights are two separate runs, where entry i of one belongs to
    // entry i of the other. A bone with two influences takes 4 + 8 + 8 + 64 = 84 bytes after its
    // name.
    for (std::uint32_t b = 0; b < skin->GetNumBones() && m_ok; ++b) {
      Name(skin->GetBoneName(b));
      const std::uint32_t n = skin->GetNumBoneInfluences(b);
      vertices.resize(n);
      weights.resize(n);
      skin->GetBoneInfluence(b, vertices.data(), weights.data());
      U32(n);
      for (std::uint32_t v : vertices) U32(v);
      for (float w : weights) F32(w);
      Matrix(*skin->GetBoneOffsetMatrix(b));
    }
  }

  void MeshBlock(d3dx::Mesh* mesh) {
    const std::uint32_t fvf = mesh->GetFVF();
    U32(mesh->GetNumVertices());
    U32(mesh->GetNumFaces());
    U32(mesh->GetOptions());
    Declaration(fvf);
    std::uint32_t ranges = 0;
    // The call with a null table only fetches the count, which sizes the vector that the second
    // call fills.
    mesh->GetAttributeTable(nullptr, &ranges);
    std::vector<d3dx::AttributeRange> table(ranges);
    mesh->GetAttributeTable(table.data(), &ranges);
    U32(ranges);
    for (const d3dx::AttributeRange& r : table) {
      U32(r.AttribId);
      U32(r.FaceStart);
      U32(r.FaceCount);
      U32(r.VertexStart);
      U32(r.VertexCount);
    }

    // Vertices component by component: position, rhw or blend values,
    // normal, one texture coordinate pair; nothing else may be in them.
    const d3dx::FvfLayout layout = d3dx::FvfLayoutOf(fvf);
    const std::uint32_t position = fvf & d3dx::FVF_POSITION_MASK;
    std::uint32_t blend = 0;
    if (position == d3dx::FVF_XYZRHW) blend = 4;
    else if (position != d3dx::FVF_XYZ) blend = layout.positionSize - 12;
    const bool normal = (fvf & d3dx::FVF_NORMAL) != 0;
    const bool texture = ((fvf & d3dx::FVF_TEXCOUNT_MASK) >> d3dx::FVF_TEXCOUNT_SHIFT) == 1 && layout.texSize[0] == 8;
    // For XYZB2 with a normal and a texture pair the sum is 12 + 8 + 12 + 8 = 40. It has to equal
    // both the format's size and the mesh's real stride, because the vertex memory is then
    // appended as it lies, in one block.
    if (12 + blend + (normal ? 12 : 0) + (texture ? 8 : 0) != layout.size || layout.size != mesh->GetNumBytesPerVertex()) {
      m_ok = false;
      return;
    }
    const std::uint8_t* bytes = mesh->GetVertexData();
    Put(bytes, static_cast<std::uint32_t>(std::uint64_t(mesh->GetNumVertices()) * layout.size));

    // The index width follows the option word stored at the head of this block: two faces take 24
    // bytes wide and 12 bytes narrow.
    const bool wide = (mesh->GetOptions() & d3dx::MESH_32BIT) != 0;
    for (std::uint32_t f = 0; f < mesh->GetNumFaces(); ++f)
      for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint32_t index = mesh->GetIndex(f, k);
        if (wide) U32(index);
        else U16(static_cast<std::uint16_t>(index));
      }
    const std::uint32_t* attributes = mesh->GetAttributeData();
    for (std::uint32_t f = 0; f < mesh->GetNumFaces(); ++f) U32(attributes[f]);
  }

  void SetBlock(d3dx::KeyframedAnimationSet* set) {
    Name(set->GetName());
    F64(set->GetSourceTicksPerSecond());
    U32(set->GetPlaybackType());
    U32(set->GetNumAnimations());
    U32(set->GetNumCallbackKeys());
    std::vector<d3dx::KeyVector3> vectors;
    std::vector<d3dx::KeyQuaternion> rotations;
    for (std::uint32_t a = 0; a < set->GetNumAnimations() && m_ok; ++a) {
      const char* name = nullptr;
      set->GetAnimationNameByIndex(a, &name);
      if (!name || !*name) {
        m_ok = false;
        return;
      }
      Name(name);
      // One buffer serves scale and translation keys, so the scale keys must be written before the
      // translation keys are fetched. The resize leaves exactly this animation's key count, with
      // nothing over from a longer one before it.
      vectors.resize(set->GetNumScaleKeys(a));
      set->GetScaleKeys(a, vectors.data());
      VectorKeys(vectors);
      rotations.resize(set->GetNumRotationKeys(a));
      set->GetRotationKeys(a, rotations.data());
      U32(static_cast<std::uint32_t>(rotations.size()));
      for (const d3dx::KeyQuaternion& k : rotations) {
        F32(k.Time);
        F32(k.Value.x);
        F32(k.Value.y);
        F32(k.Value.z);
        F32(k.Value.w);
      }
      vectors.resize(set->GetNumTranslationKeys(a));
      set->GetTranslationKeys(a, vectors.data());
      VectorKeys(vectors);
    }
  }

  void VectorKeys(const std::vector<d3dx::KeyVector3>& keys) {
    U32(static_cast<std::uint32_t>(keys.size()));
    for (const d3dx::KeyVector3& k : keys) {
      F32(k.Time);
      F32(k.Value.x);
      F32(k.Value.y);
      F32(k.Value.z);
    }
  }

  // Borrowed: the writer neither clears nor frees it.
  ByteBuffer* m_out;
  bool m_ok = true;
};

}  // namespace

// Returns 1 with the image in `out`, or 0 with `out` empty. The buffer is cleared before the root
// is checked, so an earlier image does not outlive a refused call. A null controller is allowed
// and gives an image of frames alone.
int MeshBinBuildImage(SkinFrame* root, d3dx::AnimationController* controller, ByteBuffer* out) {
  if (!out) return 0;
  out->Free();
  // A root without a name would store nothing the reader takes.
  if (!root || !root->Name || !*root->Name) return 0;
  Writer writer(out);
  if (!writer.Frames(root) || (controller && !writer.Animation(controller))) {
    out->Free();
    return 0;
  }
  return 1;
}
