// CSkinMesh9: the screen bound of the posed model.
//
// [SECTION] Bind-pose boxes   per bone (skinned) or per container (rigid), from the vertices
// [SECTION] Posed bound       the boxes placed, widened by the outline and projected
//
// A skinned vertex is drawn at the weighted sum of its position placed by each
// of its bones' palette matrices. With weights of at least zero that sum to
// one, that point lies in the convex hull of the placed points, and so in the
// hull of the bones' placed boxes: the boxes' corners bound the vertex. The
// boxes are derived once for each content of the mesh (morphs rewrite
// vertices), the placement is done for every bound.
#include <cmath>
#include <limits>

#include "engine/character/mesh_materials.h"
#include "engine/model/mesh/frames/frame_walk.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "platform/d3dx/fvf_layout.h"
#include "platform/d3dx/skin_info.h"

namespace {

PosedBound* g_collected = nullptr;

// The entries of the skinning shaders' palette, and how they read a vertex:
// at most three weights given, the last influence takes one minus their sum,
// an index byte picks its entry (clamped to the palette).
constexpr std::uint32_t kShaderPaletteEntries = 26;
constexpr int kShaderGivenWeights = 3;
// A weight this little below zero is the rounding of one minus the others:
// the point it moves out of the hull by is far below a pixel.
constexpr float kWeightRounding = 1e-4f;
// The outline shader's shell: the width times this, times the view depth (at least 1).
constexpr float kOutlineReachPerWidth = 0.002f;
// A projected point this close to the eye's plane (or behind it) is not bounded.
constexpr float kLeastClipW = 1e-4f;

// ---------------------------------------------------------------- [SECTION] Bind-pose boxes

// Calls visit(face) for every face the container's draw of `group` draws,
// as the mesh's subset draw picks them.
template <class Visit>
void ForEachFaceOf(const d3dx::Mesh& mesh, std::uint32_t group, Visit visit) {
  std::uint32_t ranges = 0;
  mesh.GetAttributeTable(nullptr, &ranges);
  if (ranges > 0) {
    std::vector<d3dx::AttributeRange> table(ranges);
    mesh.GetAttributeTable(table.data(), &ranges);
    for (const d3dx::AttributeRange& r : table)
      if (r.AttribId == group)
        for (std::uint32_t f = r.FaceStart; f < r.FaceStart + r.FaceCount && f < mesh.GetNumFaces(); ++f) visit(f);
    return;
  }
  const std::uint32_t* attributes = mesh.GetAttributeData();
  for (std::uint32_t f = 0; f < mesh.GetNumFaces(); ++f)
    if (attributes[f] == group) visit(f);
}

bool Finite(const float* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// One box per bone of the skin over the vertices the bone moves with a weight
// above zero; false when some drawn vertex leaves the hull of its bones or
// names a palette entry its group leaves unplaced.
bool DeriveSkinnedBoxes(const SkinMeshContainer& c, const d3dx::Mesh& mesh, std::vector<VertexBox>* boxes) {
  const d3dx::FvfLayout layout = d3dx::FvfLayoutOf(mesh.GetFVF());
  if (!(mesh.GetFVF() & d3dx::FVF_LASTBETA_UBYTE4) || layout.blendIndices == ~0u || layout.size == 0 ||
      layout.size != mesh.GetNumBytesPerVertex())
    return false;
  boxes->assign(c.BoneMatrixPointers.size(), VertexBox{});
  const int given = std::clamp(static_cast<int>(c.InfluenceCount) - 1, 0, kShaderGivenWeights);
  const std::uint32_t groups =
      std::min<std::uint32_t>(c.AttributeGroupCount, static_cast<std::uint32_t>(c.BoneCombinations.size()));
  const std::uint8_t* vertices = mesh.GetVertexData();
  bool safe = true;
  for (std::uint32_t g = 0; g < groups && safe; ++g) {
    const d3dx::BoneCombination& combination = c.BoneCombinations[g];
    // The palette entries this group's draw places.
    const std::uint32_t placed = std::min<std::uint32_t>(
        {c.PaletteEntryCount, static_cast<std::uint32_t>(combination.BoneId.size()), kShaderPaletteEntries});
    ForEachFaceOf(mesh, g, [&](std::uint32_t face) {
      for (std::uint32_t corner = 0; corner < 3 && safe; ++corner) {
        const std::uint32_t v = mesh.GetIndex(face, corner);
        if (v >= mesh.GetNumVertices()) {
          safe = false;
          return;
        }
        const std::uint8_t* vertex = vertices + std::size_t(v) * layout.size;
        const float* position = reinterpret_cast<const float*>(vertex);
        const std::uint8_t* index = vertex + layout.blendIndices;
        float weights[kShaderGivenWeights + 1] = {};
        float sum = 0;
        for (int i = 0; i < given; ++i) {
          if (static_cast<std::uint32_t>(i) < layout.blendWeights)
            std::memcpy(&weights[i], vertex + 12 + 4 * i, sizeof(float));
          sum += weights[i];
        }
        weights[given] = 1.0f - sum;
        if (!Finite(position)) safe = false;
        for (int i = 0; i <= given && safe; ++i) {
          if (!(weights[i] >= -kWeightRounding)) safe = false;  // also NaN
          if (!safe || weights[i] <= 0.0f) continue;
          const std::uint32_t entry = std::min<std::uint32_t>(index[i], kShaderPaletteEntries - 1);
          const std::uint32_t bone = entry < placed ? combination.BoneId[entry] : d3dx::kUnusedBone;
          if (bone >= c.BoneMatrixPointers.size() || bone >= c.BoneOffsetMatrices.size() ||
              !c.BoneMatrixPointers[bone]) {
            safe = false;
            continue;
          }
          (*boxes)[bone].Add(position);
        }
      }
    });
  }
  return safe;
}

// One box of the vertices a rigid container's draw can reach.
bool DeriveRigidBox(const d3dx::Mesh& mesh, std::vector<VertexBox>* boxes) {
  boxes->assign(1, VertexBox{});
  for (std::uint32_t v = 0; v < mesh.GetNumVertices(); ++v) {
    const float* p = mesh.GetPosition(v);
    if (!Finite(p)) return false;
    (*boxes)[0].Add(p);
  }
  return true;
}

void RefreshBoxes(SkinMeshContainer* c) {
  const d3dx::Mesh* mesh = c->GetMesh();
  if (!mesh || mesh->ContentVersion() == c->BoundVersion) return;
  c->BoundVersion = mesh->ContentVersion();
  c->BoundSafe = c->pSkinInfo ? DeriveSkinnedBoxes(*c, *mesh, &c->BoundBoxes) : DeriveRigidBox(*mesh, &c->BoundBoxes);
}

// ---------------------------------------------------------------- [SECTION] Posed bound

// A box in view space.
struct ViewBox {
  float lo[3], hi[3];
};

// The view-space box around `box` placed by `placement` (mesh to view).
ViewBox Place(const VertexBox& box, const d3dx::Matrix& placement) {
  ViewBox out{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
              {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
               std::numeric_limits<float>::lowest()}};
  for (int k = 0; k < 8; ++k) {
    const d3dx::Vector3 corner{(k & 1) ? box.hi[0] : box.lo[0], (k & 2) ? box.hi[1] : box.lo[1],
                               (k & 4) ? box.hi[2] : box.lo[2]};
    d3dx::Vector3 p;
    d3dx::Vec3TransformCoord(&p, &corner, &placement);
    const float q[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
      out.lo[i] = std::min(out.lo[i], q[i]);
      out.hi[i] = std::max(out.hi[i], q[i]);
    }
  }
  return out;
}

// The widest outline a draw of the mesh slot can give; NaN when a width is not finite.
float WidestOutline(int meshSlot) {
  float widest = kDefaultOutlineWidth;
  const MeshMaterialBlock* block = GetMeshMaterialBlock(meshSlot);
  if (!block) {
    MaterialEntry empty;
    empty.Reset();
    return std::max(widest, std::fabs(empty.FloatAt(mtl::kOutlineWidth)));
  }
  for (int i = 0; i < block->EntryCount(); ++i) {
    const float w = std::fabs(block->entries[i].FloatAt(mtl::kOutlineWidth));
    if (!std::isfinite(w)) return std::numeric_limits<float>::quiet_NaN();
    widest = std::max(widest, w);
  }
  return widest;
}

}  // namespace

PosedBoundCollection::PosedBoundCollection(PosedBound* bound) { g_collected = bound; }
PosedBoundCollection::~PosedBoundCollection() { g_collected = nullptr; }
PosedBound* CollectedPosedBound() { return g_collected; }

void CSkinMesh9::AddPosedBound(const d3dx::Matrix& view, const d3dx::Matrix& projection, PosedBound* bound) {
  if (!bound || bound->whole) return;
  std::vector<ViewBox> placed;
  float deepest = 1.0f;  // the outline's reach grows with depth, from 1 up
  bool safe = true;
  WalkFramesSiblingsFirst(m_frameRoot, [&](SkinFrame* frame) {
    return WalkContainers(frame, [&](SkinMeshContainer* c) {
      if (!c->GetMesh()) return true;
      RefreshBoxes(c);
      if (!c->BoundSafe) return safe = false;
      for (std::size_t b = 0; b < c->BoundBoxes.size(); ++b) {
        if (c->BoundBoxes[b].Empty()) continue;
        d3dx::Matrix world, placement;
        if (c->pSkinInfo) d3dx::MatrixMultiply(&world, &c->BoneOffsetMatrices[b], c->BoneMatrixPointers[b]);
        else world = frame->CombinedTransformationMatrix;
        d3dx::MatrixMultiply(&placement, &world, &view);
        const ViewBox box = Place(c->BoundBoxes[b], placement);
        deepest = std::max(deepest, -box.lo[2]);
        placed.push_back(box);
      }
      return true;
    });
  });
  const float reach = WidestOutline(m_meshSlot) * kOutlineReachPerWidth * deepest;
  if (!safe || !std::isfinite(reach)) {
    bound->whole = true;
    return;
  }
  for (const ViewBox& box : placed) {
    for (int k = 0; k < 8; ++k) {
      const d3dx::Vector3 corner{(k & 1) ? box.hi[0] + reach : box.lo[0] - reach,
                                 (k & 2) ? box.hi[1] + reach : box.lo[1] - reach,
                                 (k & 4) ? box.hi[2] + reach : box.lo[2] - reach};
      d3dx::Vector4 clip;
      d3dx::Vec3Transform(&clip, &corner, &projection);
      if (!(clip.w > kLeastClipW)) {
        bound->whole = true;
        return;
      }
      bound->Add(clip.x / clip.w, clip.y / clip.w);
    }
  }
}
