// Conversion of a skinned mesh to indexed blended form: per vertex its
// strongest influences, faces grouped into bone combinations that fit the
// palette, and the vertices of each combination written with palette indices.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/d3dx/fvf_layout.h"
#include "platform/d3dx/limits.h"
#include "platform/d3dx/mesh.h"
#include "platform/d3dx/skin_info.h"

namespace d3dx {

namespace {

// Turns a mesh plus per-bone weight lists into a new mesh whose vertices carry blend weights and
// palette slots. Weights are first gathered per vertex, then each face's distinct bones are
// collected, and faces are packed greedily into groups whose bones fit one palette. Vertices and
// indices are then numbered group by group, and those numbers drive the writing of the new buffers
// and subset table. The group order is shared by the combinations, the index list and the subset
// ids, so these must stay in step.
struct Influence {
  std::uint32_t bone = 0;
  float weight = 0;
};

// The strongest influences of one vertex, strongest first.
struct VertexInfluences {
  std::array<Influence, kMaxBlendInfluences> items{};
  // Entries in use, at most kMaxBlendInfluences.
  std::uint32_t count = 0;

  // Insertion into a list kept in descending weight. With 0.5 and 0.2 held, adding 0.3 steps past
  // 0.2, stops at 0.5 and gives 0.5, 0.3, 0.2. Equal weights keep their arrival order, so on a tie
  // the bone added first stays ahead.
  void Add(std::uint32_t bone, float weight) {
    std::uint32_t at = count;
    while (at > 0 && items[at - 1].weight < weight) --at;
    // The list is full and nothing in it is weaker, so the new influence is dropped.
    if (at >= kMaxBlendInfluences) return;
    // In a full list the shift starts at the last slot, which overwrites the weakest entry instead
    // of running past the array.
    const std::uint32_t last = std::min<std::uint32_t>(count, kMaxBlendInfluences - 1);
    for (std::uint32_t i = last; i > at; --i) items[i] = items[i - 1];
    items[at] = {bone, weight};
    count = std::min<std::uint32_t>(count + 1, kMaxBlendInfluences);
  }
};

// A group of faces of one material sharing one palette.
struct Group {
  std::uint32_t attribute = 0;
  // Face numbers of the source mesh, in the order they were taken.
  std::vector<std::uint32_t> faces;
  std::vector<std::uint32_t> bones;  // palette entry -> bone
};

}  // namespace

// On success *out holds a new mesh whose reference passes to the caller; on every failure after
// the null check it stays null. The optional outputs are written only on success. The unnamed
// parameter is ignored.
HRESULT SkinInfo::ConvertToIndexedBlendedMesh(const Mesh* mesh, std::uint32_t options,
                                              std::uint32_t paletteSize, const std::uint32_t*,
                                              std::uint32_t* maxVertexInfluences,
                                              std::vector<BoneCombination>* combinations,
                                              std::vector<std::uint32_t>* vertexRemap, Mesh** out) const {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  // At least one bone must exist because vertices without influences are bound to bone 0. The
  // vertex counts must agree because the bones' vertex numbers index arrays sized from the mesh.
  // Palette slots are later stored as single bytes, which the palette limit has to allow for.
  if (!mesh || paletteSize == 0 || paletteSize > kMaxPaletteSize || m_bones.empty() ||
      mesh->GetNumVertices() != m_numVertices)
    return D3DERR_INVALIDCALL;
  const std::uint32_t numVertices = mesh->GetNumVertices(), numFaces = mesh->GetNumFaces();
  const std::uint32_t numBones = GetNumBones();
  try {
    // Influences per vertex: weights that are not positive and finite do not
    // count; the kept ones are scaled to sum to 1. A vertex no bone moves is
    // bound to bone 0 so that every vertex has a palette entry.
    std::vector<VertexInfluences> influences(numVertices);
    for (std::uint32_t b = 0; b < numBones; ++b) {
      const Bone& bone = m_bones[b];
      for (std::size_t i = 0; i < bone.vertices.size(); ++i) {
        const float w = bone.weights[i];
        if (std::isfinite(w) && w > 0) influences[bone.vertices[i]].Add(b, w);
      }
    }
    std::uint32_t most = 1;
    for (VertexInfluences& v : influences) {
      // This comes before the scaling so that the sum below is not zero.
      if (v.count == 0) v.Add(0, 1.0f);
      float sum = 0;
      for (std::uint32_t i = 0; i < v.count; ++i) sum += v.items[i].weight;
      // Scaling follows the cut to the strongest influences, so the kept ones take over the share
      // of those dropped: 0.5 and 0.3 become 0.625 and 0.375.
      for (std::uint32_t i = 0; i < v.count; ++i) v.items[i].weight /= sum;
      most = std::max(most, v.count);
    }

    // The bones each face needs.
    std::vector<std::array<std::uint32_t, 3 * kMaxBlendInfluences>> faceBones(numFaces);
    std::vector<std::uint8_t> faceBoneCount(numFaces, 0);
    for (std::uint32_t f = 0; f < numFaces; ++f) {
      auto& list = faceBones[f];
      std::uint32_t n = 0;
      for (std::uint32_t c = 0; c < 3; ++c) {
        const std::uint32_t v = mesh->GetIndex(f, c);
        if (v >= numVertices) return D3DERR_INVALIDCALL;
        for (std::uint32_t i = 0; i < influences[v].count; ++i) {
          const std::uint32_t bone = influences[v].items[i].bone;
          if (std::find(list.begin(), list.begin() + n, bone) == list.begin() + n) list[n++] = bone;
        }
      }
      // Such a face would not fit even an empty palette, and the grouping loop below would put it
      // off forever.
      if (n > paletteSize) return D3DERR_INVALIDCALL;
      faceBoneCount[f] = static_cast<std::uint8_t>(n);
    }

    // Faces by material (stable), then each material's faces split into
    // groups: a pass over the faces left takes every face whose bones still
    // fit the palette being filled.
    std::vector<std::uint32_t> order(numFaces);
    for (std::uint32_t f = 0; f < numFaces; ++f) order[f] = f;
    const std::uint32_t* attributes = mesh->GetAttributeData();
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return attributes[a] < attributes[b]; });
    std::vector<Group> groups;
    // Bone to palette slot for the group at hand, -1 when absent. It is all -1 between groups, and
    // the vertex writing below reuses it.
    std::vector<std::int32_t> slotOf(numBones, -1);
    for (std::size_t run = 0; run < order.size();) {
      const std::uint32_t attribute = attributes[order[run]];
      std::size_t end = run;
      while (end < order.size() && attributes[order[end]] == attribute) ++end;
      std::vector<std::uint32_t> left(order.begin() + run, order.begin() + end), later;
      // Each pass ends, because its first face meets an empty palette and is always taken.
      while (!left.empty()) {
        Group g;
        g.attribute = attribute;
        for (std::uint32_t f : left) {
          std::uint32_t added = 0;
          for (std::uint32_t i = 0; i < faceBoneCount[f]; ++i)
            if (slotOf[faceBones[f][i]] < 0) ++added;
          // With a palette of 4 and three bones held, a face bringing one new bone fits (3 + 1),
          // while one bringing two waits for a later group. Faces after it may still be taken.
          if (g.bones.size() + added > paletteSize) {
            later.push_back(f);
            continue;
          }
          for (std::uint32_t i = 0; i < faceBoneCount[f]; ++i) {
            const std::uint32_t bone = faceBones[f][i];
            if (slotOf[bone] < 0) {
              slotOf[bone] = static_cast<std::int32_t>(g.bones.size());
              g.bones.push_back(bone);
            }
          }
          g.faces.push_back(f);
        }
        // Clears just the slots this group set, and must run before g is moved from.
        for (std::uint32_t bone : g.bones) slotOf[bone] = -1;
        groups.push_back(std::move(g));
        left.swap(later);
        later.clear();
      }
      run = end;
    }

    // The vertices of each group, each source vertex once per group.
    std::vector<BoneCombination> table(groups.size());
    std::vector<std::uint32_t> remap;
    // stamp holds the number plus one of the last group that used a vertex, so 0 means none and
    // nothing needs clearing between groups. A vertex used by two groups is copied twice, since
    // its palette slots can differ.
    std::vector<std::uint32_t> newIndex(numVertices, 0), stamp(numVertices, 0);
    std::vector<std::uint32_t> indices;
    indices.reserve(std::size_t(numFaces) * 3);
    std::uint32_t faceAt = 0;
    for (std::size_t gi = 0; gi < groups.size(); ++gi) {
      const Group& g = groups[gi];
      BoneCombination& bc = table[gi];
      bc.AttribId = g.attribute;
      bc.FaceStart = faceAt;
      bc.FaceCount = static_cast<std::uint32_t>(g.faces.size());
      bc.VertexStart = static_cast<std::uint32_t>(remap.size());
      // Entries past the group's bones keep kUnusedBone.
      bc.BoneId.assign(paletteSize, kUnusedBone);
      std::copy(g.bones.begin(), g.bones.end(), bc.BoneId.begin());
      for (std::uint32_t f : g.faces) {
        for (std::uint32_t c = 0; c < 3; ++c) {
          const std::uint32_t v = mesh->GetIndex(f, c);
          if (stamp[v] != gi + 1) {
            stamp[v] = static_cast<std::uint32_t>(gi + 1);
            newIndex[v] = static_cast<std::uint32_t>(remap.size());
            remap.push_back(v);
          }
          indices.push_back(newIndex[v]);
        }
      }
      bc.VertexCount = static_cast<std::uint32_t>(remap.size()) - bc.VertexStart;
      faceAt += bc.FaceCount;
    }
    // Reached with nothing to write when the mesh has no faces.
    if (remap.empty()) return D3DERR_INVALIDCALL;

    // One beta per influence, the last holding the four index bytes. For most = 3 this is 2 + 2 *
    // 4 = 10, the XYZB3 format: two float weights plus the indices. The last weight is implied as
    // one minus the others, which relies on the scaling above.
    const std::uint32_t fvf = (FVF_XYZ + 2 * (most + 1)) |
                              (mesh->GetFVF() & ~(FVF_POSITION_MASK | FVF_LASTBETA_UBYTE4 | FVF_LASTBETA_D3DCOLOR)) |
                              FVF_LASTBETA_UBYTE4;
    // Allocated before the mesh is created, so running out of memory here leaves no mesh to
    // release.
    std::vector<AttributeRange> ranges(table.size());
    Mesh* converted = nullptr;
    HRESULT hr = CreateMeshFVF(numFaces, static_cast<std::uint32_t>(remap.size()), options, fvf, &converted);
    if (Failed(hr)) return hr;
    const FvfLayout from = FvfLayoutOf(mesh->GetFVF()), to = FvfLayoutOf(fvf);
    std::uint8_t* dst = nullptr;
    converted->LockVertexBuffer(0, reinterpret_cast<void**>(&dst));
    for (std::size_t gi = 0; gi < table.size(); ++gi) {
      const BoneCombination& bc = table[gi];
      for (std::uint32_t bone = 0; bone < groups[gi].bones.size(); ++bone) slotOf[groups[gi].bones[bone]] = bone;
      for (std::uint32_t n = bc.VertexStart; n < bc.VertexStart + bc.VertexCount; ++n) {
        std::uint8_t* vertex = dst + std::size_t(n) * to.size;
        CopyVertexElements(from, mesh->GetVertexData() + std::size_t(remap[n]) * from.size, to, vertex);
        const VertexInfluences& vi = influences[remap[n]];
        std::uint8_t bytes[4] = {0, 0, 0, 0};
        // bytes has four entries, so kMaxBlendInfluences must not exceed 4. Unused entries stay at
        // slot 0 with no weight.
        for (std::uint32_t i = 0; i < vi.count; ++i) bytes[i] = static_cast<std::uint8_t>(slotOf[vi.items[i].bone]);
        for (std::uint32_t i = 0; i < to.blendWeights; ++i) {
          const float w = i < vi.count ? vi.items[i].weight : 0.0f;
          // The weights follow the position's three floats, hence the offset of 12.
          std::memcpy(vertex + 12 + 4 * i, &w, 4);
        }
        std::memcpy(vertex + to.blendIndices, bytes, 4);
      }
      for (std::uint32_t bone : groups[gi].bones) slotOf[bone] = -1;
    }
    void* indexData = nullptr;
    converted->LockIndexBuffer(0, &indexData);
    for (std::size_t i = 0; i < indices.size(); ++i) {
      if (converted->Uses32BitIndices()) {
        std::memcpy(static_cast<std::uint8_t*>(indexData) + i * 4, &indices[i], 4);
      } else {
        const std::uint16_t s = static_cast<std::uint16_t>(indices[i]);
        std::memcpy(static_cast<std::uint8_t*>(indexData) + i * 2, &s, 2);
      }
    }
    std::uint32_t* faceAttributes = nullptr;
    converted->LockAttributeBuffer(0, &faceAttributes);
    for (std::size_t gi = 0; gi < table.size(); ++gi) {
      const BoneCombination& bc = table[gi];
      std::fill(faceAttributes + bc.FaceStart, faceAttributes + bc.FaceStart + bc.FaceCount,
                static_cast<std::uint32_t>(gi));
      // The subset id is the group number, so DrawSubset(gi) goes with combination gi. The source
      // material survives in the combination's AttribId.
      ranges[gi] = {static_cast<std::uint32_t>(gi), bc.FaceStart, bc.FaceCount, bc.VertexStart, bc.VertexCount};
    }
    hr = converted->SetAttributeTable(ranges.data(), static_cast<std::uint32_t>(ranges.size()));
    if (Failed(hr)) {
      // Drops the creator's reference, as the mesh has not been handed out yet.
      converted->Release();
      return hr;
    }
    if (maxVertexInfluences) *maxVertexInfluences = most;
    if (combinations) *combinations = std::move(table);
    if (vertexRemap) *vertexRemap = std::move(remap);
    *out = converted;
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace d3dx
