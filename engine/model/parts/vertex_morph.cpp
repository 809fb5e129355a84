/*
 * Blends vertex positions and normals between morph target payloads and writes them straight into
 * the vertex buffers of a loaded mesh; a separate function rebuilds one bone's offset matrix. Each
 * vertex morph checks its inputs, then passes a blend function to one shared walk, which matches
 * containers to layout names and picks the element range. The walk writes through a vertex
 * accessor that must be opened before and closed after the writes, since closing unlocks the
 * buffer and reports the changed span.
 */
#include "engine/model/parts/vertex_morph.h"

#include <algorithm>
#include <cstring>

#include "engine/character/character_slots.h"
#include "engine/character/part_record.h"
#include "engine/model/mesh/frames/frame_walk.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "platform/d3dx/fvf_layout.h"
#include "platform/d3dx/skin_info.h"

namespace {

// One element of a payload: position, normal, target vertex.
struct Element {
  float p[3];
  float n[3];
  std::int32_t vertex;
};

// The index is not checked here: callers must have passed SamePayloads and keep it below the
// element count. Element 2 starts at byte 56.
Element ElementAt(const PartRecord* r, std::int32_t i) {
  Element e;
  const std::uint8_t* at = r->VertexData() + std::size_t(i) * kMorphElementBytes;
  std::memcpy(e.p, at, 12);
  std::memcpy(e.n, at + 12, 12);
  std::memcpy(&e.vertex, at + 24, 4);
  return e;
}

Element Lerp(const Element& a, const Element& b, float t) {
  Element out = a;
  for (int k = 0; k < 3; ++k) {
    out.p[k] = a.p[k] + (b.p[k] - a.p[k]) * t;
    out.n[k] = a.n[k] + (b.n[k] - a.n[k]) * t;
  }
  return out;
}

// A NaN weight fails both comparisons and is refused too.
bool InUnitRange(float w) { return w >= 0.0f && w <= 1.0f; }

// Payloads present and of one size that holds whole elements.
bool SamePayloads(std::initializer_list<const PartRecord*> records) {
  // The list must not be empty. Equal sizes are what let one element index be used on every
  // record.
  const PartRecord* first = *records.begin();
  if (!first || !first->VertexData() || first->VertexDataSize() <= 0) return false;
  for (const PartRecord* r : records)
    if (!r || !r->VertexData() || r->VertexDataSize() != first->VertexDataSize()) return false;
  return true;
}

SkinFrame* RootOf(int meshSlot) {
  CSkinMesh9* mesh = GetSkinMeshSlot(meshSlot);
  return mesh ? mesh->GetFrameRoot() : nullptr;
}

// Layout name k of the record when it equals the container's name (the
// stored name must end within its 128 bytes).
bool LayoutNameIs(const PartRecord* layout, int k, const char* name) {
  const char* field = reinterpret_cast<const char*>(layout->Data() + part::kMaterialName + k * kMorphLayoutNameBytes);
  // The terminator is looked for first because strcmp would otherwise read on past the field.
  const void* end = std::memchr(field, 0, kMorphLayoutNameBytes);
  return end && std::strcmp(field, name) == 0;
}

// The shared walk: for every named container covered by the layout, the
// elements of its range (cut at the payload's end and at the mesh's vertex
// count) are blended by `blend(i)` and written to the vertex the first
// target's element names.
template <class Blend>
void Walk(SkinFrame* root, const PartRecord* layout, const PartRecord* first, Blend blend) {
  // Division drops a trailing partial element: 60 bytes count as 2 elements.
  const std::int32_t elements = first->VertexDataSize() / static_cast<std::int32_t>(kMorphElementBytes);
  WalkFramesChildrenFirst(root, [&](SkinFrame* f) {
    return WalkContainers(f, [&](SkinMeshContainer* c) {
      if (!c->Name || !c->GetMesh()) return true;
      // The first matching name decides, and a container without a match is left as it is.
      int k = 0;
      while (k < kMorphLayoutNames && !LayoutNameIs(layout, k, c->Name)) ++k;
      if (k == kMorphLayoutNames) return true;
      const std::int32_t start = layout->Int32At(part::kElementStarts + 4 * k);
      // k is at most 9 here, so k + 1 reaches no further than the eleventh start. With starts 100
      // and 160 and 150 elements in the payload, elements 100..149 remain; a mesh of 40 vertices
      // cuts that to 100..139.
      const std::int32_t end = std::min(layout->Int32At(part::kElementStarts + 4 * (k + 1)), elements);
      if (start < 0 || start >= end) return true;
      const std::int64_t count = std::min<std::int64_t>(end - start, c->GetMesh()->GetNumVertices());
      VertexAccess access;
      // If the lock fails, data stays null and the writes and the close below do nothing.
      access.Open(c->GetMesh());
      for (std::int64_t j = 0; j < count; ++j) {
        const auto i = static_cast<std::int32_t>(start + j);
        const Element e = blend(i);
        access.WritePositionNormal(e.p, e.n, ElementAt(first, i).vertex);
      }
      access.Close();
      return true;
    });
  });
}

}  // namespace

void VertexAccess::Open(d3dx::Mesh* target) {
  mesh = target;
  data = nullptr;
  // First above last marks an empty span, so Close can tell that nothing was written.
  m_first = ~0u;
  m_last = 0;
  if (!mesh) return;
  const d3dx::FvfLayout layout = d3dx::FvfLayoutOf(mesh->GetFVF());
  stride = layout.size;
  size = stride * mesh->GetNumVertices();
  positionOffset = layout.position;
  normalOffset = layout.normal;
  void* bytes = nullptr;
  // This lock does not mark the buffer as changed, so Close has to report the range itself.
  if (stride == 0 || d3dx::Failed(mesh->LockVertexBuffer(d3dx::kLockNoDirtyUpdate, &bytes))) return;
  data = static_cast<std::uint8_t*>(bytes);
}

void VertexAccess::WritePositionNormal(const float position[3], const float normal[3], std::int32_t vertex) {
  // The end of the vertex is computed in 64 bits and must fit in the buffer: with stride 32 and 10
  // vertices, vertex 9 ends at 320 and passes, while 10 would need 352.
  if (!data || vertex < 0 || (std::uint64_t(vertex) + 1) * stride > size) return;
  const auto v = static_cast<std::uint32_t>(vertex);
  std::uint8_t* at = data + std::size_t(v) * stride;
  std::memcpy(at + positionOffset, position, 12);
  // An offset of ~0u means the vertex format has no normal.
  if (normalOffset != ~0u) std::memcpy(at + normalOffset, normal, 12);
  m_first = std::min(m_first, v);
  m_last = std::max(m_last, v);
}

void VertexAccess::Close() {
  if (!mesh || !data) return;
  mesh->UnlockVertexBuffer();
  // One span covers all writes, including untouched vertices between them: writes to 5 and 20
  // report 16 vertices from 5.
  if (m_first <= m_last) mesh->AddDirtyVertexRange(m_first, m_last - m_first + 1);
  // A second Close then returns at once.
  data = nullptr;
}

float CharacterMorphWeight(int character) {
  const CharacterRecord* record = GetCharacterSlot(character);
  return record ? record->FloatAt(chr::kBoneMorphWeight) : 0.0f;
}

void ApplyCharacterVertexMorph(const PartRecord* a, const PartRecord* b, int meshSlot, int character) {
  SkinFrame* root = RootOf(meshSlot);
  if (!root || !a || !SamePayloads({a, b})) return;
  const float w = CharacterMorphWeight(character);
  Walk(root, a, a, [&](std::int32_t i) { return Lerp(ElementAt(a, i), ElementAt(b, i), w); });
}

// Only a's names and element starts are used, so its payload is not checked; b names the vertices
// to write.
void ApplyVertexMorph(const PartRecord* a, const PartRecord* b, const PartRecord* c, float w, int meshSlot) {
  SkinFrame* root = RootOf(meshSlot);
  if (!root || !a || !InUnitRange(w) || !SamePayloads({b, c})) return;
  Walk(root, a, b, [&](std::int32_t i) { return Lerp(ElementAt(b, i), ElementAt(c, i), w); });
}

void ApplyVertexMorph4(const PartRecord* a, const PartRecord* r1, const PartRecord* r2, const PartRecord* r3,
                       const PartRecord* r4, float w1, float w2, float w3, int meshSlot) {
  SkinFrame* root = RootOf(meshSlot);
  if (!root || !a || !InUnitRange(w1) || !SamePayloads({r1, r2, r3, r4})) return;
  // With values 0, 10, 20, 40 and weights 0.5, 0.25, 0.5, the inner blends give 5 and 25, and the
  // result is 15.
  Walk(root, a, r1, [&](std::int32_t i) {
    return Lerp(Lerp(ElementAt(r1, i), ElementAt(r2, i), w1), Lerp(ElementAt(r3, i), ElementAt(r4, i), w2), w3);
  });
}

void ApplyVertexMorph6(const PartRecord* a, const PartRecord* r1, const PartRecord* r2, const PartRecord* r3,
                       const PartRecord* r4, const PartRecord* r5, const PartRecord* r6, float w1, float w2,
                       float w3, int meshSlot) {
  SkinFrame* root = RootOf(meshSlot);
  if (!root || !a || !InUnitRange(w1) || !InUnitRange(w2) || !SamePayloads({r1, r2, r3, r4, r5, r6})) return;
  Walk(root, a, r1, [&](std::int32_t i) {
    const Element e1 = ElementAt(r1, i), e4 = ElementAt(r4, i);
    // Averaging the two blends gives each shape half of its offset from e1: values 0, 10 and 4
    // with both weights 1 give 7.
    const Element u = Lerp(Lerp(e1, ElementAt(r2, i), w1), Lerp(e1, ElementAt(r3, i), w2), 0.5f);
    const Element v = Lerp(Lerp(e4, ElementAt(r5, i), w1), Lerp(e4, ElementAt(r6, i), w2), 0.5f);
    return Lerp(u, v, w3);
  });
}

void ApplyBoneOffsetMorph(const BoneMorphEntry& entry, int meshSlot, int character) {
  SkinFrame* root = RootOf(meshSlot);
  if (!root || !std::memchr(entry.boneName, 0, sizeof entry.boneName)) return;
  const float w = CharacterMorphWeight(character);
  WalkFramesChildrenFirst(root, [&](SkinFrame* f) {
    return WalkContainers(f, [&](SkinMeshContainer* c) {
      d3dx::SkinInfo* skin = c->pSkinInfo;
      if (!skin) return true;
      // Both counts are checked because the matrices are stored apart from the skin's bones.
      for (std::uint32_t b = 0; b < skin->GetNumBones() && b < c->BoneOffsetMatrices.size(); ++b) {
        const char* name = skin->GetBoneName(b);
        if (!name || std::strcmp(name, entry.boneName) != 0) continue;
        d3dx::Matrix m = *skin->GetBoneOffsetMatrix(b), x;
        // Amounts are offsets from 1: 0.2 at weight 0.5 scales by 1.1. At weight 0 every factor is
        // the identity, so the skin's own matrix comes out unchanged.
        d3dx::MatrixScaling(&x, 1 + entry.scale[0] * w, 1 + entry.scale[1] * w, 1 + entry.scale[2] * w);
        d3dx::MatrixMultiply(&m, &m, &x);
        d3dx::MatrixRotationX(&x, entry.rotation[0] * w);
        d3dx::MatrixMultiply(&m, &m, &x);
        d3dx::MatrixRotationY(&x, entry.rotation[1] * w);
        d3dx::MatrixMultiply(&m, &m, &x);
        d3dx::MatrixRotationZ(&x, entry.rotation[2] * w);
        d3dx::MatrixMultiply(&m, &m, &x);
        d3dx::MatrixTranslation(&x, entry.translation[0] * w, entry.translation[1] * w, entry.translation[2] * w);
        d3dx::MatrixMultiply(&m, &m, &x);
        // Only the container's copy is written; the skin's matrix stays intact as the starting
        // point for the next call. The loop goes on, so further bones of the same name are changed
        // as well.
        c->BoneOffsetMatrices[b] = m;
      }
      return true;
    });
  });
}
